// Figures of the web app, printed as one JSON object: bytes sent for a first visit (gzip), the
// module's size, time to an interactive menu on an emulated phone with the CPU slowed 4x beside
// a page with one button from the same server (interleaved runs; min, median and max of each, for
// a first visit, a repeat visit of the installed app, and a first visit without the warm-up
// worker), installability, and Lighthouse's scores. It measures; it asserts nothing.
//   node tests/web/medir.mjs [RUNS] [--sem-lighthouse]
import { chromium } from 'playwright-core';
import { statSync, readFileSync, mkdtempSync } from 'node:fs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { tmpdir, loadavg, cpus } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { SITE, CHROMIUM, TELEFONE, faixa } from './apoio.mjs';
import { servir } from '../../src/web/servidor.mjs';

const argumentos = process.argv.slice(2);
const RUNS = Number(argumentos.find((a) => /^\d+$/.test(a)) || 7);
const LIGHTHOUSE = !argumentos.includes('--sem-lighthouse');
// calor.js as it would be with no warm-up: it only fetches and compiles the module for the page.
const CALOR_SO_COMPILA = "'use strict';\nWebAssembly.compileStreaming(fetch('promessas-web.wasm'))" +
  ".then((modulo) => postMessage({ modulo }), (e) => postMessage({ erro: String(e) })).finally(() => close());\n";
const UM_BOTAO = '<!doctype html><html lang="pt-BR"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">' +
  '<title>Um botão</title></head><body><button type="button" id="b">Tocar</button>' +
  '<script>window.pronto = performance.now();</script></body></html>';

const servidor = await servir(SITE, 0, '127.0.0.1', { '/um-botao.html': UM_BOTAO });
const base = `http://127.0.0.1:${servidor.address().port}/`;
const navegador = await chromium.launch({ executablePath: CHROMIUM, args: ['--disable-background-networking', '--disable-component-update'] });
// The machine's load beside the figures: other work on it slows both pages, not always alike.
const figuras = { cargaAntes: Number(loadavg()[0].toFixed(2)), processadores: cpus().length };
try {
  // First visit: everything the page and its service worker fetch, as sent (compressed).
  {
    const ctx = await navegador.newContext(TELEFONE);
    const p = await ctx.newPage();
    const antes = servidor.enviados;
    await p.goto(base);
    await p.evaluate(() => window.promessas.pronto);
    await p.evaluate(() => navigator.serviceWorker.ready);
    await p.waitForTimeout(1500);
    figuras.primeiraVisitaBytes = servidor.enviados - antes;
    await ctx.close();
  }
  // Installability needs a profile of its own (test contexts are incognito).
  {
    const perfil = mkdtempSync(join(tmpdir(), 'promessas-perfil-'));
    const ctx = await chromium.launchPersistentContext(perfil, { executablePath: CHROMIUM, ...TELEFONE,
      args: ['--disable-background-networking', '--disable-component-update'] });
    const p = ctx.pages()[0] || await ctx.newPage();
    await p.goto(base);
    await p.evaluate(() => window.promessas.pronto);
    await p.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await ctx.newCDPSession(p);
    const { installabilityErrors: errors = [] } = await cdp.send('Page.getInstallabilityErrors');
    figuras.instalavel = errors.length === 0;
    figuras.errosInstalacao = errors.map((e) => e.errorId);
    const { url: manifesto, errors: errosManifesto = [] } = await cdp.send('Page.getAppManifest');
    figuras.manifesto = manifesto ? manifesto.replace(base, '') : null;
    figuras.errosManifesto = errosManifesto.map((e) => e.message);
    await ctx.close();
  }
  const wasm = readFileSync(resolve(SITE, 'promessas-web.wasm'));
  figuras.wasmBytes = wasm.length;
  figuras.wasmGzipBytes = gzipSync(wasm, { level: 9 }).length;

  // Time to interactive (`window.promessas.pronto`) on the phone with the CPU slowed 4x, beside a
  // page with one button from the same server, the pages interleaved run by run.
  //  - first visit: a fresh browser context each run (nothing cached, no service worker);
  //  - repeat visit: the installed app (one profile that has visited once and has its service
  //    worker in control), opened again each run; the button page likewise from a profile of its own;
  //  - first visit without the warm-up: DevTools slows only the page's thread, not its workers, so
  //    the worker that starts the module beforehand (calor.js) runs at full speed here; this series
  //    serves a calor.js that only compiles the module, the page doing all of its start itself.
  // Besides "interactive" (a press acts at once), the time the real menu is painted: from then on
  // a press is kept and replayed once the module runs.
  const esperarBotao = () => new Promise((r) => {
    const ver = () => (window.pronto !== undefined && document.getElementById('b') ? r([window.pronto, NaN]) : setTimeout(ver, 5)); ver();
  });
  // The paint's entry is queued once its frame is presented, which can come after the menu is
  // interactive: the time of `pronto` is taken first, then the entry is waited for (5 s at most).
  const esperarApp = () => new Promise((r) => {
    const ver = () => (window.promessas ? window.promessas.pronto.then(() => {
      const pronto = performance.now();
      const desiste = setTimeout(() => r([pronto, NaN]), 5000);
      new PerformanceObserver((lista, o) => {
        const e = lista.getEntriesByName('first-contentful-paint')[0];
        if (e) { o.disconnect(); clearTimeout(desiste); r([pronto, e.startTime]); }
      }).observe({ type: 'paint', buffered: true });
    }) : setTimeout(ver, 5)); ver();
  });
  const medirEm = async (ctx, url, esperar) => {
    const p = await ctx.newPage();
    const cdp = await ctx.newCDPSession(p);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await p.goto(url, { waitUntil: 'commit' });
    const r = await p.evaluate(esperar);
    await p.close();
    return r;
  };
  const primeira = async (url, esperar) => {
    const ctx = await navegador.newContext(TELEFONE);
    try { return await medirEm(ctx, url, esperar); } finally { await ctx.close(); }
  };
  const semAquecimento = await servir(SITE, 0, '127.0.0.1', { '/calor.js': CALOR_SO_COMPILA });
  const baseSem = `http://127.0.0.1:${semAquecimento.address().port}/`;
  const serie = () => ({ app: [], botao: [], pintado: [] });
  const pv = serie(), sem = serie(), rv = serie();
  for (let i = 0; i < RUNS; ++i) {
    pv.botao.push((await primeira(base + 'um-botao.html', esperarBotao))[0]);
    const [ms, fcp] = await primeira(base, esperarApp);
    pv.app.push(ms); pv.pintado.push(fcp);
    sem.app.push((await primeira(baseSem, esperarApp))[0]);
  }
  semAquecimento.close();
  sem.botao = pv.botao;
  {
    const perfil = (n) => mkdtempSync(join(tmpdir(), `promessas-${n}-`));
    const opcoes = { executablePath: CHROMIUM, ...TELEFONE, args: ['--disable-background-networking', '--disable-component-update'] };
    const ctxApp = await chromium.launchPersistentContext(perfil('app'), opcoes);
    const ctxBotao = await chromium.launchPersistentContext(perfil('botao'), opcoes);
    try {
      // The visit that installs: the service worker takes control, the caches fill.
      for (const p of ctxApp.pages()) await p.close();
      const p = await ctxApp.newPage();
      await p.goto(base);
      await p.evaluate(() => window.promessas.pronto);
      await p.evaluate(() => navigator.serviceWorker.ready);
      await p.reload();
      await p.evaluate(() => window.promessas.pronto);
      figuras.visitaRepetidaControlada = await p.evaluate(() => !!navigator.serviceWorker.controller);
      await p.waitForTimeout(1500);
      await p.close();
      const b = await ctxBotao.newPage();
      await b.goto(base + 'um-botao.html');
      await b.close();
      for (let i = 0; i < RUNS; ++i) {
        rv.botao.push((await medirEm(ctxBotao, base + 'um-botao.html', esperarBotao))[0]);
        const [ms, fcp] = await medirEm(ctxApp, base, esperarApp);
        rv.app.push(ms); rv.pintado.push(fcp);
      }
    } finally {
      await ctxApp.close();
      await ctxBotao.close();
    }
  }
  const mediana = (a) => faixa(a).mediana;
  const ms = (a) => Object.fromEntries(Object.entries(faixa(a)).map(([k, v]) => [k, Math.round(v)]));
  const dec = (x) => Number(x.toFixed(2));
  const resumo = (s) => {
    const r = faixa(s.app.map((x, i) => x / s.botao[i]));
    const o = { appMs: ms(s.app), umBotaoMs: ms(s.botao), razao: dec(mediana(s.app) / mediana(s.botao)),
      razaoPorRodada: { min: dec(r.min), mediana: dec(r.mediana), max: dec(r.max) } };
    if (s.pintado.length) {
      o.menuPintadoMs = ms(s.pintado);
      o.razaoMenuPintado = dec(mediana(s.pintado) / mediana(s.botao));
    }
    return o;
  };
  figuras.rodadas = RUNS;
  figuras.cargaDepois = Number(loadavg()[0].toFixed(2));
  figuras.primeiraVisita = resumo(pv);
  figuras.visitaRepetida = resumo(rv);
  figuras.primeiraVisitaSemAquecimento = resumo(sem);
  // The goal's figure: the first visit (the harder case), ratio of the medians.
  figuras.razao = figuras.primeiraVisita.razao;

} finally {
  await navegador.close();
}
try {
  if (LIGHTHOUSE) await lighthouse();
  else figuras.lighthouse = 'not run (--sem-lighthouse)';
} finally {
  servidor.close();
}
console.log(JSON.stringify(figuras, null, 1));

async function lighthouse() {
  // Lighthouse 12.2.3 over the same server (its default mobile emulation and throttling).
  const lh = resolve('node_modules/.bin/lighthouse');
  const dir = mkdtempSync(join(tmpdir(), 'promessas-lh-'));
  const out = join(dir, 'lh.json');
  try {
    // Asynchronously: this process serves the pages Lighthouse loads.
    await promisify(execFile)(lh, [base, '--output=json', `--output-path=${out}`,
      '--only-categories=performance,accessibility,best-practices',
      '--chrome-flags=--headless=new --no-sandbox --disable-gpu --disable-background-networking'],
      { env: { ...process.env, CHROME_PATH: CHROMIUM }, timeout: 280000, maxBuffer: 64 * 1024 * 1024 });
    const r = JSON.parse(readFileSync(out, 'utf8'));
    figuras.lighthouse = Object.fromEntries(Object.entries(r.categories).map(([k, v]) => [k, Math.round(v.score * 100)]));
    figuras.lighthouseFalhas = Object.values(r.audits).filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'notApplicable').map((a) => a.id);
  } catch (e) {
    figuras.lighthouse = `failed: ${e.message.split('\n')[0]}`;
  }
}
