// Renders the web app's screens on an emulated phone to PNG files (for looking at them):
//   node tests/web/capturas.mjs OUT_DIR [WIDTHxHEIGHT]   (the phone's 412x915 unless given)
import { mkdirSync } from 'node:fs';
import { TELEFONE, abrirNavegador, novaPagina, tocar, esperarVista, sortear, guardarArquivo } from './apoio.mjs';

const saida = process.argv[2] || 'build-web/capturas';
const tamanho = /^(\d+)x(\d+)$/.exec(process.argv[3] || '');
const viewport = tamanho ? { width: Number(tamanho[1]), height: Number(tamanho[2]) } : TELEFONE.viewport;
mkdirSync(saida, { recursive: true });
const nav = await abrirNavegador();
try {
  const ctx = await nav.navegador.newContext({ ...TELEFONE, viewport, locale: 'pt-BR' });
  // The same draws in every run, so two runs' pictures can be compared.
  await ctx.addInitScript(() => {
    let x = 2463534242;
    crypto.getRandomValues = (a) => {
      const b = new Uint8Array(a.buffer, a.byteOffset, a.byteLength);
      for (let i = 0; i < b.length; i++) { x ^= x << 13; x ^= x >>> 17; x ^= x << 5; b[i] = x & 255; }
      return a;
    };
  });
  const p = await novaPagina(ctx, nav.base, { partilha: 'texto' });
  const foto = (n) => p.screenshot({ path: `${saida}/${n}.png` });
  await p.waitForTimeout(300);
  await foto('1-menu');
  await tocar(p, 'tema_amorDeus');
  await esperarVista(p, (v) => v.screen === 'box');
  await foto('2-caixinha');
  await tocar(p, 'caixinha');
  await esperarVista(p, (v) => v.controls.includes('btnSalvar'));
  await p.waitForTimeout(400);
  await foto('3-promessa');
  await tocar(p, 'btnPersonalizarFundos');
  await esperarVista(p, (v) => v.screen === 'backgrounds');
  await p.waitForTimeout(600);
  await foto('4-fundos');
  await p.locator('[data-objeto="fundo"][data-indice="12"]').click();
  await p.keyboard.press('Escape');
  await tocar(p, 'btnPersonalizarFontes');
  await esperarVista(p, (v) => v.screen === 'fonts');
  await p.waitForTimeout(800);
  await foto('5-fontes');
  await p.keyboard.press('Escape');
  await tocar(p, 'btnSalvar');
  await tocar(p, 'btnCompartilhar');
  await esperarVista(p, (v) => v.screen === 'composing');
  await p.waitForTimeout(200);
  await foto('6-compondo');
  await esperarVista(p, (v) => v.screen === 'sheet', 8000);
  await p.waitForTimeout(300);
  await foto('7-folha');
  await tocar(p, 'folhaFechar');
  await esperarVista(p, (v) => v.screen === 'card', 8000);
  await tocar(p, 'btnLista');
  await esperarVista(p, (v) => v.screen === 'list');
  await foto('8-lista');
  await p.locator('[data-objeto="removerLinha"]').first().click();
  await esperarVista(p, (v) => v.screen === 'remove');
  await foto('9-remover');
  await tocar(p, 'btnCancelarRemover');
  await p.goBack();
  await esperarVista(p, (v) => v.screen !== 'list');
  while ((await esperarVista(p, () => true)).screen !== 'menu') { await p.keyboard.press('Escape'); await p.waitForTimeout(100); }
  await tocar(p, 'btnSobre');
  await esperarVista(p, (v) => v.screen === 'about');
  await foto('10-sobre');
  // A damaged save file at the next start: the list tells which copy was kept.
  await guardarArquivo(p, 'Promessas.txt', '{"passagem": ["cortado');
  await p.reload();
  await p.evaluate(() => window.promessas.pronto);
  await sortear(p, 'tema_aleatorio');
  await tocar(p, 'btnLista');
  await esperarVista(p, (v) => v.screen === 'list');
  // The list's own note tells of the damaged file: wait until the start's notice saying the same is gone.
  await p.waitForFunction(() => getComputedStyle(document.getElementById('aviso')).opacity === '0', null, { timeout: 20000 });
  await foto('11-lista-nota');
  await ctx.close();
} finally {
  await nav.fechar();
}
