// Where the page's start goes: a DevTools trace of first visits on the emulated phone with the
// CPU slowed 4x (as medir.mjs measures them), the page thread's time split by kind of work, up to
// the first contentful paint and from it to `window.promessas.pronto`; median of each over the
// runs, printed as one JSON object; and when the start's milestones happen (the warm-up worker's
// thread running, the module's request and response, its compile done, the page's scripts run).
// It explains the figures of medir.mjs; it asserts nothing.
//   node tests/web/rastro.mjs [RUNS]
import { chromium } from 'playwright-core';
import { SITE, CHROMIUM, TELEFONE } from './apoio.mjs';
import { servir } from '../../src/web/servidor.mjs';

const RUNS = Number(process.argv[2] || 5);
const CATEGORIAS = ['blink.user_timing', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'loading', 'v8', 'v8.execute',
  'v8.wasm', 'toplevel', 'fonts'];
// Trace events by what they are; a slice counts its own time only (its children's go to theirs).
const TIPO = [
  [/^(ParseHTML|HTMLDocumentParser::|DocumentLoader::|NavigationBodyLoader::)/, 'html'],
  [/^(CSSParserImpl::|Blink\.ParseStyleSheet)/, 'css'],
  [/^(UpdateLayoutTree|Document::(updateStyle|recalcStyle|rebuildLayoutTree)|Blink\.Style)/, 'estilo'],
  [/^(Layout|LocalFrameView::(layout|performLayout)|Blink\.Layout|InlineNode::)/, 'layout'],
  [/^(Paint|PrePaint|Blink\.(Paint|PrePaint)|LocalFrameView::Run(Paint|PrePaint))/, 'pintura'],
  [/^(Decode Image|ImageDecoder::)/, 'imagens'],
  // Finding and opening the faces the text uses: in a fresh renderer each family, weight and size
  // the first layout meets asks the browser for its file and its rendering settings.
  [/^(FontCache::|FontDataManager|FontDataService|WebSandboxSupportLinux::)/, 'fontes'],
  [/^(LocalWindowProxy::|V8\.DeserializeContext|Frame::|Document::Initialize)/, 'contexto'],
  [/^(Receive mojo|Commit$|ResourceFetcher::|URLLoader|ThrottlingURLLoader|ResponseBodyLoader::)/, 'rede_ipc'],
  [/^(MajorGC|MinorGC|V8\.GC)/, 'gc'],
  [/^(v8\.|V8\.|EvaluateScript|FunctionCall|TimerFire|RunMicrotasks|HandlePostMessage|FireAnimationFrame)/, 'js_wasm'],
];
const tipo = (nome) => (TIPO.find(([re]) => re.test(nome)) || [null, 'outro'])[1];

function dividir(eventos) {
  const nomes = new Map();
  for (const e of eventos) if (e.ph === 'M' && e.name === 'thread_name') nomes.set(`${e.pid}:${e.tid}`, e.args.name);
  const porFio = new Map();
  for (const e of eventos) {
    const k = `${e.pid}:${e.tid}`;
    if (nomes.get(k) === 'CrRendererMain') porFio.set(k, (porFio.get(k) || 0) + 1);
  }
  const fio = [...porFio].sort((a, b) => b[1] - a[1])[0][0];
  const doFio = eventos.filter((e) => `${e.pid}:${e.tid}` === fio);
  const t0 = Math.min(...doFio.filter((e) => e.name === 'navigationStart').map((e) => e.ts));
  const pid = fio.split(':')[0];
  const fcp = eventos.find((e) => e.name === 'firstContentfulPaint' && String(e.pid) === pid)?.ts;
  const pronto = eventos.find((e) => e.name === 'promessas:pronto' && String(e.pid) === pid)?.ts;
  // Self time of every complete slice, cut at the two marks.
  const fatias = doFio.filter((e) => e.ph === 'X' && e.dur > 0).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const fases = { ateFcp: {}, fcpAtePronto: {} };
  const somar = (nome, de, ate) => {
    for (const [fase, ini, fim] of [['ateFcp', t0, fcp], ['fcpAtePronto', fcp, pronto]]) {
      const d = Math.min(ate, fim) - Math.max(de, ini);
      if (d > 0) fases[fase][tipo(nome)] = (fases[fase][tipo(nome)] || 0) + d / 1000;
    }
  };
  const pilha = [];
  const fechar = (ate) => {
    while (pilha.length && pilha[pilha.length - 1].fim <= ate) {
      const f = pilha.pop();
      somar(f.nome, f.cursor, f.fim);
      if (pilha.length) pilha[pilha.length - 1].cursor = f.fim;
    }
  };
  for (const e of fatias) {
    fechar(e.ts);
    const topo = pilha[pilha.length - 1];
    if (topo) { somar(topo.nome, topo.cursor, e.ts); topo.cursor = e.ts; }
    pilha.push({ nome: e.name, cursor: e.ts, fim: Math.min(e.ts + e.dur, topo ? topo.fim : Infinity) });
  }
  fechar(Infinity);
  // Milestones, in ms from the navigation's start (any thread of the page's process).
  const doProcesso = eventos.filter((e) => String(e.pid) === pid && e.ts >= t0).sort((a, b) => a.ts - b.ts);
  const primeiro = (f) => { const e = doProcesso.find(f); return e ? (e.ts - t0) / 1000 : NaN; };
  const url = (e) => String(e.args?.data?.url || '');
  const marcos = {
    fioDoAquecimento: primeiro((e) => nomes.get(`${e.pid}:${e.tid}`) === 'DedicatedWorker thread'),
    moduloPedido: primeiro((e) => e.name === 'ResourceSendRequest' && url(e).endsWith('promessas-web.wasm')),
    moduloResposta: primeiro((e) => e.name === 'v8.wasm.streamFromResponseCallback'),
    moduloCompilado: primeiro((e) => e.name === 'wasm.FinishStreaming'),
    scriptsPedidos: primeiro((e) => e.name === 'ResourceSendRequest' && url(e).endsWith('promessas-web.js')),
    appJsRoda: primeiro((e) => e.name === 'EvaluateScript' && url(e).endsWith('app.js') && `${e.pid}:${e.tid}` === fio),
    // The page's own marks (app.js): the compiled module in its hands, the scene started.
    moduloNaPagina: primeiro((e) => e.name === 'promessas:modulo'),
    cenaIniciada: primeiro((e) => e.name === 'promessas:cena'),
    fcp: (fcp - t0) / 1000,
    pronto: (pronto - t0) / 1000,
  };
  for (const [fase, ini, fim] of [['ateFcp', t0, fcp], ['fcpAtePronto', fcp, pronto]]) {
    const ocupado = Object.values(fases[fase]).reduce((a, b) => a + b, 0);
    fases[fase].ocioso = (fim - ini) / 1000 - ocupado;
    fases[fase].total = (fim - ini) / 1000;
  }
  return { ...fases, marcos };
}

const servidor = await servir(SITE, 0);
const base = `http://127.0.0.1:${servidor.address().port}/`;
const navegador = await chromium.launch({ executablePath: CHROMIUM, args: ['--disable-background-networking', '--disable-component-update'] });
const rodadas = [];
try {
  for (let i = 0; i < RUNS; ++i) {
    const ctx = await navegador.newContext(TELEFONE);
    const p = await ctx.newPage();
    const cdp = await ctx.newCDPSession(p);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const eventos = [];
    cdp.on('Tracing.dataCollected', (d) => eventos.push(...d.value));
    const fim = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
    await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: CATEGORIAS } });
    await p.goto(base, { waitUntil: 'commit' });
    // A user-timing mark on the page's thread when the menu is interactive.
    await p.evaluate(() => new Promise((r) => {
      const ver = () => (window.promessas ? window.promessas.pronto.then(() => { performance.mark('promessas:pronto'); r(); }) : setTimeout(ver, 5));
      ver();
    }));
    await cdp.send('Tracing.end');
    await fim;
    rodadas.push(dividir(eventos));
    await ctx.close();
  }
} finally {
  await navegador.close();
  servidor.close();
}
const mediana = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const saida = { rodadas: RUNS };
for (const fase of ['ateFcp', 'fcpAtePronto']) {
  const chaves = new Set(rodadas.flatMap((r) => Object.keys(r[fase])));
  saida[fase] = Object.fromEntries([...chaves].map((k) => [k, Math.round(mediana(rodadas.map((r) => r[fase][k] || 0)))])
    .sort((a, b) => b[1] - a[1]));
}
saida.marcos = Object.fromEntries(Object.keys(rodadas[0].marcos).map((k) => [k, Math.round(mediana(rodadas.map((r) => r.marcos[k])))]));
console.log(JSON.stringify(saida, null, 1));
