// Where a tap's time goes with a long saved list: a CPU profile (DevTools protocol) of a removal,
// a save, an export and an import of 10,000 new ones, on the emulated phone with the CPU slowed 4x,
// the time of each split by the part of the work (the save file's text, the module's in-memory
// file, the IndexedDB put, copies for the page, the import's merge, the list's objects in the
// scene, the view, the page, the browser's own) and the heaviest functions: the sampled time of
// the tap's task and of what it started (storage writes), until the page shows its result and a
// moment after. The module's functions are told apart by name only when it was linked with them
// (--profiling-funcs); else they count as `modulo`. It explains the figures of escala.mjs; it asserts
// nothing.
//   node tests/web/perfil.mjs [RUNS] [SIZE]
import { chromium } from 'playwright-core';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { SITE, CHROMIUM, TELEFONE, arquivoSalvo, faixa, abrirSemeadoLento } from './apoio.mjs';
import { servir } from '../../src/web/servidor.mjs';

const argumentos = process.argv.slice(2);
const RUNS = Number(argumentos[0] || 1);
const N = Number(argumentos[1] || 100000);
const MAIS = Number(process.env.PERFIL_MAIS || 12);  // the heaviest functions listed per step

// Self time per function of a profile, from its samples (the profile's nodes carry the function).
function porFuncao(perfil) {
  const nos = new Map(perfil.nodes.map((n) => [n.id, n]));
  const tempo = new Map();
  const { samples, timeDeltas } = perfil;
  for (let i = 0; i < samples.length; i++) {
    const no = nos.get(samples[i]);
    const dt = (timeDeltas[i + 1] ?? 0) / 1000;
    const f = no.callFrame;
    const onde = f.url.endsWith('.wasm') || /^\$|^wasm-function/.test(f.functionName) ? 'wasm'
      : f.url ? f.url.replace(/^.*\//, '') : 'navegador';
    const chave = `${onde} ${f.functionName || '(anônima)'}`;
    tempo.set(chave, (tempo.get(chave) || 0) + dt);
  }
  return tempo;
}

// The parts of a tap's work, by the functions that do it (the module's need its names, see the top).
const PARTES = [
  ['textoDoArquivo', /^wasm .*(rapidjson::Writer|escreverTexto|escrever<|poe\(|SaveLoad::Save|espacoDoTexto|soQuebras|utf8\()/],
  ['arquivoNaMemoria', /^promessas-web\.js (expandFileStorage|write|read|readFile|doWritev|_fd_write)$/],
  ['putIndexedDB', /^navegador put$/],
  ['copiasParaAPagina', /^navegador (encode|decode)$|^wasm __memcpy$|^app\.js exportar$/],
  ['juntarImportacao', /^wasm .*(std::__2::less<std::__2::tuple|__map_value_compare|HashDaChave|equal_to<std::__2::tuple|promessas_importar|GenericReader|Leitor|lerTexto)/],
  ['listaNaCena', /^wasm .*(prefetchLevel|Get<|CarregaLista|rebindRow|componenteEm|SceneObject::child|Scene::detach|DestroyAll|scene_memory|novaLinha|SharedText::drop|findDepthFirst|childLabel)/],
  ['vista', /^wasm .*(ViewModel|rowOf|RowView)/],
  ['pagina', /^app\.js /],
  ['navegador', /^navegador /],
];
const parteDe = (k) => (PARTES.find(([, re]) => re.test(k)) || [k.startsWith('wasm ') ? 'modulo' : 'outros'])[0];

function resumir(tempo) {
  const grupos = {};
  for (const [k, ms] of tempo) {
    if (k.endsWith('(idle)')) continue;
    const parte = parteDe(k);
    grupos[parte] = (grupos[parte] || 0) + ms;
  }
  const pesadas = [...tempo].filter(([k]) => !k.endsWith('(idle)')).sort((a, b) => b[1] - a[1]).slice(0, MAIS)
    .map(([k, ms]) => [k, +ms.toFixed(1)]);
  return { grupos: Object.fromEntries(Object.entries(grupos).map(([k, v]) => [k, +v.toFixed(1)])), pesadas };
}

const servidor = await servir(SITE, 0, '127.0.0.1');
const base = `http://127.0.0.1:${servidor.address().port}/`;
const navegador = await chromium.launch({ executablePath: CHROMIUM, args: ['--disable-background-networking', '--disable-component-update'] });
const pasta = mkdtempSync(join(tmpdir(), 'promessas-perfil-'));
const resultados = {};  // step -> [{total, grupos, pesadas}]

async function rodada() {
  const ctx = await navegador.newContext({ ...TELEFONE, acceptDownloads: true });
  const p = await ctx.newPage();
  const texto = arquivoSalvo(N);
  const cdp = await abrirSemeadoLento(ctx, p, base, texto);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const qtd = () => p.evaluate(() => document.getElementById('qtd').textContent);
  // Profiles `acao` (which starts the tap) until `pronto` holds in the page and the storage has
  // had a moment for what the tap started.
  const medir = async (passo, acao, pronto) => {
    await p.waitForTimeout(300);
    await cdp.send('Profiler.start');
    const t0 = Date.now();
    await acao();
    await p.waitForFunction(pronto, null, { timeout: 120000, polling: 20 });
    const tela = Date.now() - t0;
    await p.waitForTimeout(600);
    const { profile } = await cdp.send('Profiler.stop');
    const r = resumir(porFuncao(profile));
    (resultados[passo] ??= []).push({ tela, ...r });
    process.stderr.write(`${passo}: ${tela} ms to the result ${JSON.stringify(r.grupos)}\n`);
  };
  const cartao = async () => {
    await p.evaluate(() => document.querySelector('[data-objeto="tema_aleatorio"]').click());
    await p.waitForFunction(() => !document.querySelector('[data-objeto="caixinha"]').hidden, null, { timeout: 60000 });
    await p.evaluate(() => document.querySelector('[data-objeto="caixinha"]').click());
    await p.waitForFunction(() => !document.querySelector('[data-objeto="btnSalvar"]').hidden, null, { timeout: 60000 });
  };
  await cartao();
  await p.evaluate(() => document.querySelector('[data-objeto="btnLista"]').click());
  await p.waitForFunction(() => document.querySelector('[data-objeto="linha"]'), null, { timeout: 60000 });
  await p.evaluate(() => document.querySelectorAll('[data-objeto="removerLinha"]')[1].click());
  await p.waitForFunction(() => !document.getElementById('painel-remover').hidden, null, { timeout: 60000 });
  const antes = await qtd();
  await medir('remover', () => p.evaluate(() => document.querySelector('[data-objeto="btnRemoverConfirma"]').click()),
    new Function(`return () => document.getElementById('qtd').textContent !== ${JSON.stringify(antes)}`)());
  await p.evaluate(() => document.querySelector('[data-objeto="btnVoltarLista"]').click());
  await cartao();
  await medir('salvar', () => p.evaluate(() => document.querySelector('[data-objeto="btnSalvar"]').click()),
    () => document.querySelector('[data-objeto="btnSalvar"]').hidden || document.getElementById('aviso').classList.contains('visivel'));
  await p.evaluate(() => document.querySelector('[data-objeto="btnLista"]').click());
  await p.waitForFunction(() => !document.getElementById('tela-lista').hidden, null, { timeout: 60000 });
  await p.evaluate(() => document.getElementById('aviso').classList.remove('visivel'));
  const baixado = p.waitForEvent('download', { timeout: 120000 });
  await medir('exportar', () => p.evaluate(() => document.querySelector('[data-objeto="btnExportar"]').click()),
    () => document.getElementById('aviso').classList.contains('visivel'));
  const exportado = join(pasta, 'exportado.txt');
  await (await baixado).saveAs(exportado);
  await p.evaluate(() => document.getElementById('aviso').classList.remove('visivel'));
  // A file of 10,000 others (the list's own file at 100,000 is beyond what the page imports); the
  // import's notice, not the export's still on its way out.
  const novos = join(pasta, 'novos.txt');
  writeFileSync(novos, arquivoSalvo(10000, 1000000));
  await medir('importar', () => p.locator('#arquivo-importar').setInputFiles(novos),
    () => document.getElementById('aviso').classList.contains('visivel') && /importad|já estava/.test(document.getElementById('aviso').textContent));
  await ctx.close();
}

try {
  for (let r = 0; r < RUNS; r++) await rodada();
  const saida = {};
  for (const [passo, rs] of Object.entries(resultados)) {
    const grupos = {};
    for (const r of rs) for (const [k, v] of Object.entries(r.grupos)) (grupos[k] ??= []).push(v);
    saida[passo] = {
      telaMs: faixa(rs.map((r) => r.tela)),
      grupos: Object.fromEntries(Object.entries(grupos).map(([k, v]) => [k, faixa(v)])),
      pesadas: rs[Math.floor(rs.length / 2)].pesadas,
    };
  }
  const json = JSON.stringify({ n: N, execucoes: RUNS, passos: saida }, null, 1);
  if (process.env.PERFIL_SAIDA) writeFileSync(process.env.PERFIL_SAIDA, json);
  console.log(json);
} finally {
  await navegador.close();
  servidor.close();
}
