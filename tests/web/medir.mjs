// Figures of the web app, printed as one JSON object: bytes sent for a first visit (gzip), the
// module's size, time to an interactive menu on an emulated phone with the CPU slowed 4x beside
// a page with one button from the same server (interleaved runs, medians), installability, and
// Lighthouse's scores.   node tests/web/medir.mjs [RUNS]
import { chromium } from 'playwright-core';
import { statSync, readFileSync, mkdtempSync } from 'node:fs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { SITE, CHROMIUM, TELEFONE } from './apoio.mjs';
import { servir } from '../../src/web/servidor.mjs';

const RUNS = Number(process.argv[2] || 5);
const UM_BOTAO = '<!doctype html><html lang="pt-BR"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">' +
  '<title>Um botão</title></head><body><button type="button" id="b">Tocar</button>' +
  '<script>window.pronto = performance.now();</script></body></html>';

const servidor = await servir(SITE, 0, '127.0.0.1', { '/um-botao.html': UM_BOTAO });
const base = `http://127.0.0.1:${servidor.address().port}/`;
const navegador = await chromium.launch({ executablePath: CHROMIUM, args: ['--disable-background-networking', '--disable-component-update'] });
const figuras = {};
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

  // Time to interactive, CPU slowed 4x, cold cache each run, the two pages interleaved.
  const medir = async (url, esperar) => {
    const ctx = await navegador.newContext(TELEFONE);
    const p = await ctx.newPage();
    const cdp = await ctx.newCDPSession(p);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await p.goto(url, { waitUntil: 'commit' });
    const ms = await p.evaluate(esperar);
    await ctx.close();
    return ms;
  };
  // Besides "interactive" (a press acts at once), the time the real menu is painted: from then
  // on a press is kept and replayed once the module runs.
  const app = [], botao = [], pintado = [];
  for (let i = 0; i < RUNS; ++i) {
    botao.push(await medir(base + 'um-botao.html', () => new Promise((r) => {
      const ver = () => (window.pronto !== undefined && document.getElementById('b') ? r(window.pronto) : setTimeout(ver, 5)); ver();
    })));
    const [ms, fcp] = await medir(base, () => new Promise((r) => {
      const ver = () => (window.promessas ? window.promessas.pronto.then(() => r([performance.now(),
        performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN])) : setTimeout(ver, 5)); ver();
    }));
    app.push(ms);
    pintado.push(fcp);
  }
  const mediana = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
  const faixa = (a) => a.map((x, i) => x / botao[i]).sort((x, y) => x - y).map((x) => Number(x.toFixed(2)));
  figuras.interativoMs = Math.round(mediana(app));
  figuras.umBotaoMs = Math.round(mediana(botao));
  figuras.razao = Number((mediana(app) / mediana(botao)).toFixed(2));
  const r = faixa(app);
  figuras.razaoMinMedianaMax = [r[0], r[Math.floor(r.length / 2)], r[r.length - 1]];
  figuras.menuPintadoMs = Math.round(mediana(pintado));
  figuras.razaoMenuPintado = Number((mediana(pintado) / mediana(botao)).toFixed(2));

} finally {
  await navegador.close();
}
try {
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
} finally {
  servidor.close();
}
console.log(JSON.stringify(figuras, null, 1));
