// Figures of the web app with a long saved list, printed as one JSON object: on the emulated
// phone with the CPU slowed 4x, for each list size, the time from a tap to the next painted frame
// once the page shows its result, the main thread's long tasks during each step (count, longest,
// total), the rows in the page, and the JS heap after each opening of the list. Each tap's time
// sits beside a floor measured in the same run: a tap on a page with one button that paints a
// word. It measures; it asserts nothing.
//   node tests/web/escala.mjs [RUNS] [SIZES, comma separated: 1000,10000,100000]
import { chromium } from 'playwright-core';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir, loadavg } from 'node:os';
import { join } from 'node:path';
import { SITE, CHROMIUM, TELEFONE, arquivoSalvo, faixa, abrirSemeadoLento } from './apoio.mjs';
import { servir } from '../../src/web/servidor.mjs';

const argumentos = process.argv.slice(2);
const RUNS = Number(argumentos.find((a) => /^\d+$/.test(a)) || 3);
const TAMANHOS = (argumentos.find((a) => a.includes(',')) || '1000,10000,100000').split(',').filter(Boolean).map(Number);
const UM_BOTAO = '<!doctype html><html lang="pt-BR"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">' +
  '<title>Um botão</title></head><body><button type="button" id="b">Tocar</button><p id="s"></p>' +
  '<script>document.getElementById("b").addEventListener("click", () => { document.getElementById("s").textContent = "tocado"; });</script></body></html>';

// In the page before it runs: the long tasks, kept with their start.
function observarLongas() {
  window.__longas = [];
  try {
    new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__longas.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask', buffered: true });
  } catch { /* no long task timing */ }
}

// Taps `sel` in the page and waits until `pronto` (a function's source, run in the page) holds,
// then for the next painted frame; the time from the tap, and the long tasks meanwhile.
async function tocarEMedir(p, sel, pronto, ms = 120000) {
  return p.evaluate(async ([sel, pronto, ms]) => {
    const teste = new Function('return (' + pronto + ')()');
    const el = document.querySelector(sel);
    if (!el) throw new Error('no ' + sel);
    const antes = window.__longas.length, t0 = performance.now();
    el.click();
    while (!teste()) {
      if (performance.now() - t0 > ms) {
        throw new Error(`never ready: ${sel} on ${document.querySelector('main:not([hidden])')?.id}, saved ${document.getElementById('qtd').textContent}`);
      }
      await new Promise((r) => setTimeout(r, 5));
    }
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const tempo = performance.now() - t0;
    const longas = window.__longas.slice(antes).map((l) => l[1]);
    return { tempo, longas };
  }, [sel, pronto.toString(), ms]);
}

async function heap(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  return usedSize;
}

const servidor = await servir(SITE, 0, '127.0.0.1', { '/um-botao.html': UM_BOTAO });
const base = `http://127.0.0.1:${servidor.address().port}/`;
const navegador = await chromium.launch({ executablePath: CHROMIUM, args: ['--disable-background-networking', '--disable-component-update'] });
const pasta = mkdtempSync(join(tmpdir(), 'promessas-escala-'));
const medidas = {};  // step -> size -> [{tempo, longas}]
const extras = {};   // size -> figures that are not taps
const anotar = (passo, n, m) => {
  ((medidas[passo] ??= {})[n] ??= []).push(m);
  process.stderr.write(`${n} ${passo} ${m.tempo.toFixed(0)} ms\n`);
};
const carga = Number(loadavg()[0].toFixed(2));

async function chao(n) {
  const ctx = await navegador.newContext(TELEFONE);
  await ctx.addInitScript(observarLongas);
  const p = await ctx.newPage();
  const cdp = await ctx.newCDPSession(p);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await p.goto(base + 'um-botao.html');
  anotar('chao', n, await tocarEMedir(p, '#b', () => document.getElementById('s').textContent === 'tocado'));
  await ctx.close();
}

async function rodada(n) {
  const ctx = await navegador.newContext({ ...TELEFONE, acceptDownloads: true });
  await ctx.addInitScript(observarLongas);
  const p = await ctx.newPage();
  const erros = [];
  p.on('console', (m) => { if (m.type() === 'error') erros.push(m.text()); });
  p.on('pageerror', (e) => erros.push(e.message));
  // Seeded before the app first runs.
  const texto = arquivoSalvo(n);
  const cdp = await abrirSemeadoLento(ctx, p, base, texto);
  const ex = (extras[n] ??= { heapListaAberta: [], linhasNaPagina: [], inicio: [] });
  const inicio = async () => {
    await p.reload();
    const t = await p.evaluate(async () => { await window.promessas.pronto; return performance.now(); });
    const longas = await p.evaluate(() => window.__longas.map((l) => l[1]));
    return { tempo: t, longas };
  };
  anotar('iniciar', n, await inicio());
  const linhas = () => p.evaluate(() => document.querySelectorAll('[data-objeto="linha"]').length);
  const qtd = () => p.evaluate(() => document.getElementById('qtd').textContent);
  const cartao = async () => {
    await p.evaluate(() => document.querySelector('[data-objeto="tema_aleatorio"]').click());
    await p.waitForFunction(() => !document.querySelector('[data-objeto="caixinha"]').hidden, null, { timeout: 60000 });
    await p.evaluate(() => document.querySelector('[data-objeto="caixinha"]').click());
    await p.waitForFunction(() => !document.querySelector('[data-objeto="btnLista"]').hidden &&
      !document.querySelector('[data-objeto="btnSalvar"]').hidden, null, { timeout: 60000 });
  };
  await cartao();
  const abrir = () => tocarEMedir(p, '[data-objeto="btnLista"]',
    () => !document.getElementById('tela-lista').hidden && document.querySelector('[data-objeto="linha"]'));
  const voltar = () => tocarEMedir(p, '[data-objeto="btnVoltarLista"]', () => document.getElementById('tela-lista').hidden);
  for (let i = 0; i < 3; i++) {
    anotar('abrirLista', n, await abrir());
    ex.heapListaAberta.push(await heap(cdp));
    ex.linhasNaPagina.push(await linhas());
    if (i < 2) anotar('voltar', n, await voltar());
  }
  // Scrolled to the end and back as a finger would, a screen at a time; the long tasks meanwhile.
  const rolar = async (paraBaixo) => p.evaluate(async (paraBaixo) => {
    const antes = window.__longas.length, t0 = performance.now();
    let ultimo = -1;
    for (let i = 0; i < 100000; i++) {
      const alvo = paraBaixo ? scrollY + innerHeight * 3 : Math.max(0, scrollY - innerHeight * 3);
      scrollTo(0, alvo);
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      if (scrollY === ultimo) break;
      ultimo = scrollY;
      if (performance.now() - t0 > 60000) break;
    }
    // At the end: jump straight there, as a drag of the scroll bar does.
    scrollTo(0, paraBaixo ? document.documentElement.scrollHeight : 0);
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
    scrollTo(0, paraBaixo ? document.documentElement.scrollHeight : 0);
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
    return { tempo: performance.now() - t0, longas: window.__longas.slice(antes).map((l) => l[1]) };
  }, paraBaixo);
  anotar('rolarAteOFim', n, await rolar(true));
  ex.ultimaNaPagina = await p.evaluate((ref) => [...document.querySelectorAll('[data-objeto="linha_versiculo"]')]
    .some((e) => e.textContent === ref), JSON.parse(texto).versiculo[0]);
  anotar('rolarDeVolta', n, await rolar(false));
  const ordem = await p.evaluate(() => document.getElementById('ordem-texto').textContent);
  anotar('inverterOrdem', n, await tocarEMedir(p, '[data-objeto="btnOrdem"]',
    new Function(`return () => document.getElementById('ordem-texto').textContent !== ${JSON.stringify(ordem)}`)()));
  // A row near the end: the list scrolled to its end, the last row but one.
  await p.evaluate(async () => {
    scrollTo(0, document.documentElement.scrollHeight);
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 100)));
    scrollTo(0, document.documentElement.scrollHeight);
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 100)));
  });
  const antesRemover = await qtd();
  await p.evaluate(() => { const l = [...document.querySelectorAll('[data-objeto="removerLinha"]')]; l[l.length - 2].click(); });
  await p.waitForFunction(() => !document.getElementById('painel-remover').hidden, null, { timeout: 60000 });
  anotar('remover', n, await tocarEMedir(p, '[data-objeto="btnRemoverConfirma"]',
    new Function(`return () => document.getElementById('qtd').textContent !== ${JSON.stringify(antesRemover)} && document.getElementById('painel-remover').hidden`)()));
  anotar('voltar', n, await voltar());
  await cartao();
  anotar('salvar', n, await tocarEMedir(p, '[data-objeto="btnSalvar"]',
    () => document.querySelector('[data-objeto="btnSalvar"]').hidden || document.getElementById('aviso').classList.contains('visivel')));
  anotar('abrirLista', n, await abrir());
  anotar('compartilharLinha', n, await tocarEMedir(p, '[data-objeto="compartilharLinha"]',
    () => !document.getElementById('tela-partilha').hidden || !document.getElementById('folha').hidden));
  await p.waitForFunction(() => !document.getElementById('folha').hidden || document.getElementById('tela-lista').hidden === false, null, { timeout: 60000 });
  await p.waitForFunction(() => document.getElementById('tela-partilha').hidden, null, { timeout: 60000 });
  if (!(await p.evaluate(() => document.getElementById('folha').hidden))) await p.evaluate(() => document.getElementById('folha-fechar').click());
  await p.waitForFunction(() => !document.getElementById('tela-lista').hidden, null, { timeout: 60000 });
  // Export, then import the same file (all there already) and a file of 10,000 new ones.
  const [download, exportar] = await Promise.all([p.waitForEvent('download', { timeout: 120000 }),
    tocarEMedir(p, '[data-controle="btnExportar"]', () => document.getElementById('aviso').classList.contains('visivel'))]);
  anotar('exportar', n, exportar);
  const exportado = join(pasta, `exportado-${n}.txt`);
  await download.saveAs(exportado);
  const novos = join(pasta, `novos-${n}.txt`);
  writeFileSync(novos, arquivoSalvo(10000, 1000000));
  const importar = async (arquivo) => {
    const antes = await qtd();
    await p.evaluate(() => { window.__importar = performance.now(); window.__antes = window.__longas.length; });
    await p.locator('#arquivo-importar').setInputFiles(arquivo);
    // The import's own notice, not the one a long file shows while it is imported.
    await p.waitForFunction(() => document.getElementById('aviso').classList.contains('visivel') &&
      document.getElementById('aviso').textContent !== 'Importando as promessas…', null, { timeout: 120000, polling: 5 });
    const m = await p.evaluate(async () => {
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      return { tempo: performance.now() - window.__importar, longas: window.__longas.slice(window.__antes).map((l) => l[1]) };
    });
    await p.evaluate(() => document.getElementById('aviso').classList.remove('visivel'));
    return { ...m, qtdAntes: antes, qtdDepois: await qtd() };
  };
  anotar('importarIguais', n, await importar(exportado));
  const novosM = await importar(novos);
  ex.importarNovos = `${novosM.qtdAntes} -> ${novosM.qtdDepois}`;
  anotar('importarNovos', n, novosM);
  ex.linhasDepoisImportar = await linhas();
  anotar('recarregar', n, await inicio());
  ex.erros = erros;
  await ctx.close();
}

const resumo = (xs) => (xs.length ? Object.fromEntries(Object.entries(faixa(xs)).map(([k, v]) => [k, +v.toFixed(1)])) : null);
try {
  for (const n of TAMANHOS) {
    for (let r = 0; r < RUNS; r++) {
      await chao(n);
      await rodada(n);
    }
  }
  const figuras = { cargaAntes: carga, cargaDepois: Number(loadavg()[0].toFixed(2)), execucoes: RUNS, passos: {} };
  for (const [passo, porN] of Object.entries(medidas)) {
    for (const [n, ms] of Object.entries(porN)) {
      const chaoMediana = resumo(medidas.chao[n].map((m) => m.tempo)).mediana;
      (figuras.passos[passo] ??= {})[n] = {
        ms: resumo(ms.map((m) => m.tempo)),
        vezesOChao: passo === 'chao' ? undefined : resumo(ms.map((m) => m.tempo / chaoMediana)),
        tarefaMaisLonga: resumo(ms.map((m) => Math.max(0, ...m.longas))),
        tarefasLongas: resumo(ms.map((m) => m.longas.length)),
      };
    }
  }
  figuras.outros = extras;
  for (const e of Object.values(extras)) delete e.inicio;
  console.log(JSON.stringify(figuras, null, 1));
} finally {
  await navegador.close();
  servidor.close();
}
