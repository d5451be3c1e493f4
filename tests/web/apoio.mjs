// What the browser journeys share: the built site served on 127.0.0.1, Debian's Chromium through
// playwright-core, phone and desktop contexts, and stand-ins for the system's share sheet,
// clipboard and mail handler that record what the page handed them.
import { chromium } from 'playwright-core';
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { servir } from '../../src/web/servidor.mjs';

export const SITE = resolve(process.env.PROMESSAS_WEB_BUILD_DIR || 'build-web', 'site');
export const CHROMIUM = process.env.PROMESSAS_CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(existsSync);

export const TELEFONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36' };
export const COMPUTADOR = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

export async function abrirNavegador() {
  if (!existsSync(resolve(SITE, 'index.html'))) throw new Error(`no site in ${SITE}: run scripts/web.sh first`);
  const servidor = await servir(SITE, 0);
  const base = `http://127.0.0.1:${servidor.address().port}/`;
  const navegador = await chromium.launch({ executablePath: CHROMIUM,
    args: ['--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-default-apps'] });
  return { base, navegador, async fechar() { await navegador.close(); servidor.close(); } };
}

// Records share calls (files as their bytes), clipboard writes and mailto links. `partilha`:
// 'arquivos' (can share files), 'texto' (text only), 'nenhuma' (no share API).
function substitutos(partilha) {
  window.__registro = { partilhas: [], area: [], mailto: [] };
  const lerArquivo = async (f) => ({ nome: f.name, tipo: f.type, bytes: Array.from(new Uint8Array(await f.arrayBuffer())) });
  if (partilha === 'nenhuma') {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
  } else {
    Object.defineProperty(Navigator.prototype, 'canShare', { configurable: true,
      value: (d) => partilha === 'arquivos' || !(d && d.files && d.files.length) });
    Object.defineProperty(Navigator.prototype, 'share', { configurable: true, value: async (d) => {
      const arquivos = d.files ? await Promise.all(Array.from(d.files).map(lerArquivo)) : [];
      window.__registro.partilhas.push({ title: d.title, text: d.text, arquivos });
    } });
  }
  Object.defineProperty(Navigator.prototype, 'clipboard', { configurable: true,
    get: () => ({ writeText: async (t) => { window.__registro.area.push(t); } }) });
  document.addEventListener('click', (e) => {
    const a = e.target && e.target.closest && e.target.closest('a[href^="mailto:"]');
    if (a) { window.__registro.mailto.push(a.href); e.preventDefault(); }
  }, true);
}

// A new page of `ctx` whose console errors and uncaught exceptions collect in `pagina.erros`
// (but those `ignorar` matches).
export async function paginaObservada(ctx, ignorar = null) {
  const pagina = await ctx.newPage();
  const erros = [];
  pagina.on('console', (m) => { if (m.type() === 'error' && !ignorar?.test(m.text())) erros.push(m.text()); });
  pagina.on('pageerror', (e) => erros.push(e.message));
  pagina.erros = erros;
  return pagina;
}

export async function novaPagina(ctx, base, { partilha = 'arquivos' } = {}) {
  await ctx.addInitScript(substitutos, partilha);
  const pagina = await paginaObservada(ctx);
  await pagina.goto(base);
  await pagina.evaluate(() => window.promessas.pronto);
  return pagina;
}

// The least, middle and greatest of a series of figures, as the measuring scripts print them.
export function faixa(xs) {
  const o = [...xs].sort((a, b) => a - b);
  return { min: o[0], mediana: o[Math.floor(o.length / 2)], max: o[o.length - 1] };
}
export const vista = async (p) => JSON.parse(await p.evaluate(() => window.promessas.comando('vista')));
export const eventos = async (p) => JSON.parse(await p.evaluate(() => window.promessas.comando('events')));
// A control by its scene object's name, or a page-only control by its own name.
export const botao = (p, nome) => p.locator(`[data-objeto="${nome}"], [data-controle="${nome}"]`);

// Presses a control as a user would and waits until the scene has taken it.
export async function tocar(p, nome) {
  await botao(p, nome).first().click();
}

// Waits until the view satisfies `teste` (polled; the scene's own delays are in real seconds).
export async function esperarVista(p, teste, ms = 8000) {
  const fim = Date.now() + ms;
  let v;
  while (Date.now() < fim) {
    v = await vista(p);
    if (teste(v)) return v;
    await p.waitForTimeout(50);
  }
  throw new Error('the view never got there: ' + JSON.stringify(v).slice(0, 400));
}

// Draws a promise from a theme (or at random) and opens the box; returns the view with the card out.
export async function sortear(p, tema = 'tema_amorDeus') {
  await tocar(p, tema);
  await esperarVista(p, (v) => v.screen === 'box');
  await tocar(p, 'caixinha');
  return esperarVista(p, (v) => v.screen === 'card' && v.controls.includes('btnSalvar'));
}

// The files the page keeps in IndexedDB, as text.
export function arquivosGuardados(p) {
  return p.evaluate(() => new Promise((res, rej) => {
    const r = indexedDB.open('promessas', 1);
    r.onsuccess = () => {
      const t = r.result.transaction('arquivos', 'readonly'), s = t.objectStore('arquivos'), out = {};
      const c = s.openCursor();
      c.onsuccess = () => { const k = c.result; if (k) { out[k.key] = new TextDecoder().decode(k.value); k.continue(); } };
      t.oncomplete = () => { r.result.close(); res(out); };
      t.onerror = () => rej(t.error);
    };
    r.onerror = () => rej(r.error);
  }));
}

export function guardarArquivo(p, nome, texto) {
  return p.evaluate(([nome, texto]) => new Promise((res, rej) => {
    const r = indexedDB.open('promessas', 1);
    r.onsuccess = () => {
      const t = r.result.transaction('arquivos', 'readwrite');
      t.objectStore('arquivos').put(new TextEncoder().encode(texto), nome);
      t.oncomplete = () => { r.result.close(); res(); };
      t.onerror = () => rej(t.error);
    };
    r.onerror = () => rej(r.error);
  }), [nome, texto]);
}

// Seeds the store with the save file `texto` before the app first runs, from another page of the
// site (at `base`), into the database as the app lays it out: the app's own first writes cannot
// land over it.
function semearAntesDoApp(p, base, texto) {
  return p.goto(base + 'manifest.webmanifest').then(() => p.evaluate((texto) => new Promise((res, rej) => {
    const r = indexedDB.open('promessas', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('arquivos');
    r.onsuccess = () => {
      const t = r.result.transaction('arquivos', 'readwrite');
      t.objectStore('arquivos').put(new TextEncoder().encode(texto), 'Promessas.txt');
      t.oncomplete = () => { r.result.close(); res(); };
      t.onerror = () => rej(t.error);
    };
    r.onerror = () => rej(r.error);
  }), texto));
}

// The app opened in `p` on a store seeded with `texto`, once interactive, then the phone's CPU
// slowed 4x (as the figures measure it); the DevTools session.
export async function abrirSemeadoLento(ctx, p, base, texto) {
  await semearAntesDoApp(p, base, texto);
  await p.goto(base);
  await p.evaluate(() => window.promessas.pronto);
  const cdp = await ctx.newCDPSession(p);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  return cdp;
}

// A save file shaped like real ones, in the desktop writer's layout (four spaces, one element a
// line); `de` starts the numbering, so two files can hold different promises.
export function arquivoSalvo(n, de = 0) {
  const cores = ['Vermelho', 'Laranja', 'Verde', 'Roxo', 'Azul'];
  const s = { passagem: [], versiculo: [], cor: [], data: [], path: '' };
  for (let i = de; i < de + n; i++) {
    s.passagem.push('Não temas, porque eu sou contigo; o <b>SENHOR</b> é a minha luz e a minha salvação; ' +
      `a quem temerei? \nO <b>SENHOR</b> é a força da minha vida ${i}`);
    s.versiculo.push(`(Salmos ${i % 150 + 1}:${Math.floor(i / 150) + 1})`);
    s.cor.push(cores[i % 5]);
    s.data.push('05/03/2024 - 14:07');
  }
  return JSON.stringify(s, null, 4);
}

// Width and height from a PNG's header.
export function tamanhoPng(bytes) {
  const b = Buffer.from(bytes);
  if (b.length < 24 || b.toString('latin1', 1, 4) !== 'PNG' || b.toString('latin1', 12, 16) !== 'IHDR') return null;
  return { largura: b.readUInt32BE(16), altura: b.readUInt32BE(20) };
}

// Until the page has mirrored its data folder into IndexedDB.
export async function esperarGuardado(p, teste, ms = 5000) {
  const fim = Date.now() + ms;
  let a;
  while (Date.now() < fim) {
    a = await arquivosGuardados(p);
    if (teste(a)) return a;
    await p.waitForTimeout(50);
  }
  throw new Error('storage never got there: ' + Object.keys(a || {}).join(', '));
}
