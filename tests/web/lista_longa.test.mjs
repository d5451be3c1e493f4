// Journeys through the web app with a long saved list, on an emulated phone.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  TELEFONE, abrirNavegador, novaPagina, vista, tocar, esperarVista, sortear, guardarArquivo, esperarGuardado, arquivoSalvo,
  arquivosGuardados,
} from './apoio.mjs';

let nav;
before(async () => { nav = await abrirNavegador(); });
after(async () => { await nav?.fechar(); });

const MUITAS = 10000;

// A page that starts with `n` saved promises, on the card of a random draw.
async function comSalvas(ctx, n) {
  const p = await novaPagina(ctx, nav.base);
  await esperarGuardado(p, (a) => 'configuracoes.json' in a || 'Promessas.txt' in a);
  await guardarArquivo(p, 'Promessas.txt', arquivoSalvo(n));
  await p.reload();
  await p.evaluate(() => window.promessas.pronto);
  await sortear(p, 'tema_aleatorio');
  return p;
}

async function comContexto(fn) {
  const ctx = await nav.navegador.newContext({ ...TELEFONE, locale: 'pt-BR' });
  try {
    await fn(ctx);
  } finally {
    await ctx.close();
  }
}

// The rows in the page, in their order, those on the screen, and whether one of them covers the
// middle of the screen.
const naPagina = (p) => p.evaluate(() => {
  const linhas = [...document.querySelectorAll('[data-objeto="linha"]')];
  const meio = innerHeight / 2;
  return {
    referencias: linhas.map((l) => l.querySelector('[data-objeto="linha_versiculo"]').textContent),
    naTela: linhas.filter((l) => { const r = l.getBoundingClientRect(); return r.bottom > 0 && r.top < innerHeight; })
      .map((l) => l.querySelector('[data-objeto="linha_versiculo"]').textContent),
    cobreOMeio: linhas.some((l) => { const r = l.getBoundingClientRect(); return r.top <= meio + 8 && r.bottom >= meio - 8; }),
    ultimaEmBaixo: linhas.length > 0 && Math.abs(linhas.at(-1).getBoundingClientRect().bottom -
      document.getElementById('linhas').getBoundingClientRect().bottom) < 1,
  };
});

// Scrolls to `ate` (a fraction of the page's height, 1 its end) and waits until the rows there are built.
async function rolar(p, ate) {
  await p.evaluate(async (ate) => {
    const quadro = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    for (let i = 0; i < 20; i++) {
      const alvo = Math.round((document.documentElement.scrollHeight - innerHeight) * ate);
      if (Math.abs(scrollY - alvo) < 2 && i > 1) break;
      scrollTo(0, alvo);
      await quadro();
    }
  }, ate);
}

// The rows in the page must be a run of the scene's rows, in its order.
function emOrdem(referencias, daCena, onde) {
  assert.ok(referencias.length > 0, `rows are shown ${onde}`);
  const de = daCena.indexOf(referencias[0]);
  assert.ok(de >= 0, `${referencias[0]} is a row of the scene (${onde})`);
  assert.deepEqual(referencias, daCena.slice(de, de + referencias.length), `the rows follow the scene's order ${onde}`);
  return de;
}

test('a list of 10,000 builds only the rows around the view, wherever it is scrolled, in the scene\'s order', async () => {
  await comContexto(async (ctx) => {
    const p = await comSalvas(ctx, MUITAS);
    for (let vez = 0; vez < 2; vez++) {
      await tocar(p, 'btnLista');
      const v = await esperarVista(p, (x) => x.screen === 'list' && x.rows.length === MUITAS, 30000);
      const daCena = v.rows.map((r) => r.reference);
      for (const ate of [0, 0.37, 1, 0.5, 0]) {
        await rolar(p, ate);
        const agora = await naPagina(p);
        assert.ok(agora.referencias.length < 80, `${agora.referencias.length} rows in the page at ${ate} of the list`);
        const de = emOrdem(agora.referencias, daCena, `at ${ate} of the list`);
        assert.ok(agora.cobreOMeio, `a row is on the middle of the screen at ${ate} of the list`);
        if (ate === 0) assert.equal(de, 0, 'the top of the list shows its first row');
        if (ate === 1) {
          assert.equal(de + agora.referencias.length, MUITAS, 'the end of the list shows its last row');
          assert.ok(agora.ultimaEmBaixo, 'the last row ends the list, with no room after it');
        }
      }
      await tocar(p, 'btnVoltarLista');
      await esperarVista(p, (x) => x.screen !== 'list');
    }
    assert.deepEqual(p.erros, [], 'no console errors');
  });
});

test('with 10,000 saved: reversed, the list shows the other end; a row removed near the end is the one gone', async () => {
  await comContexto(async (ctx) => {
    const p = await comSalvas(ctx, MUITAS);
    await tocar(p, 'btnLista');
    let v = await esperarVista(p, (x) => x.screen === 'list' && x.rows.length === MUITAS, 30000);
    const primeiraAntes = v.rows[0].reference;
    await tocar(p, 'btnOrdem');
    v = await esperarVista(p, (x) => x.rows.length === MUITAS && x.rows[0].reference !== primeiraAntes);
    assert.equal(v.rows.at(-1).reference, primeiraAntes);
    emOrdem((await naPagina(p)).referencias, v.rows.map((r) => r.reference), 'reversed');
    assert.equal((await naPagina(p)).referencias[0], v.rows[0].reference, 'reversed, the top shows the new first row');

    await rolar(p, 1);
    const antes = await naPagina(p);
    const alvo = antes.naTela.at(-2);
    await p.locator('[data-objeto="linha"]', { hasText: alvo }).locator('[data-objeto="removerLinha"]').click();
    await esperarVista(p, (x) => x.screen === 'remove');
    assert.ok((await naPagina(p)).naTela.includes(alvo), 'under the dialog the list stays where it was');
    await tocar(p, 'btnRemoverConfirma');
    v = await esperarVista(p, (x) => x.screen === 'list' && x.rows.length === MUITAS - 1);
    const daCena = v.rows.map((r) => r.reference);
    assert.ok(!daCena.includes(alvo), 'the row removed is gone from the scene');
    const depois = await naPagina(p);
    assert.ok(!depois.referencias.includes(alvo), 'and from the page');
    emOrdem(depois.referencias, daCena, 'after the removal');
    assert.ok(depois.naTela.includes(antes.naTela.at(-1)) && depois.naTela.includes(antes.naTela.at(-3)),
      'its neighbours are still on the screen');
    const guardado = await esperarGuardado(p, (a) => JSON.parse(a['Promessas.txt']).versiculo.length === MUITAS - 1, 15000);
    assert.ok(!JSON.parse(guardado['Promessas.txt']).versiculo.includes(alvo), 'the stored file no longer has it');
    assert.deepEqual(p.erros, [], 'no console errors');
  });
});

test('with 100,000 saved, a promise saved just before the page is closed is there at the next start', async () => {
  await comContexto(async (ctx) => {
    const p = await comSalvas(ctx, 100000);
    const v = await vista(p);
    await tocar(p, 'btnSalvar');
    await p.close();
    const q = await novaPagina(ctx, nav.base);
    const salvo = JSON.parse((await arquivosGuardados(q))['Promessas.txt']);
    assert.equal(salvo.versiculo.length, 100001);
    assert.equal(salvo.versiculo.at(-1), v.card.reference);
    assert.deepEqual([...p.erros, ...q.erros], [], 'no console errors');
  });
});

// What the page stores after a change is the core's file, byte for byte: the file the export gives.
test('with 100,000 saved, a save and a removal are stored as the list\'s own file, with the row removed the one gone', async () => {
  await comContexto(async (ctx) => {
    const N = 100000;
    const p = await comSalvas(ctx, N);
    const contar = (texto, ref) => JSON.parse(texto).versiculo.filter((r) => r === ref).length;
    await tocar(p, 'btnSalvar');
    await esperarGuardado(p, (a) => JSON.parse(a['Promessas.txt']).versiculo.length === N + 1, 30000);
    await tocar(p, 'btnLista');
    await p.waitForFunction(() => !document.getElementById('tela-lista').hidden &&
      document.querySelectorAll('[data-objeto="linha"]').length > 2, null, { timeout: 30000 });
    const alvo = await p.evaluate(() => document.querySelectorAll('[data-objeto="linha_versiculo"]')[1].textContent);
    const antes = contar((await arquivosGuardados(p))['Promessas.txt'], alvo);
    await p.locator('[data-objeto="removerLinha"]').nth(1).click();
    await p.waitForFunction(() => !document.getElementById('painel-remover').hidden);
    await tocar(p, 'btnRemoverConfirma');
    const guardado = (await esperarGuardado(p, (a) => JSON.parse(a['Promessas.txt']).versiculo.length === N, 30000))['Promessas.txt'];
    assert.equal(contar(guardado, alvo), antes - 1, 'the row removed is the entry gone from the stored file');
    await p.waitForFunction((a) => ![...document.querySelectorAll('[data-objeto="linha_versiculo"]')].some((e) => e.textContent === a),
      alvo, { timeout: 30000 });
    const [download] = await Promise.all([p.waitForEvent('download', { timeout: 60000 }), tocar(p, 'btnExportar')]);
    const { readFileSync } = await import('node:fs');
    assert.ok(readFileSync(await download.path(), 'utf8') === guardado, 'the stored file is the exported one, byte for byte');
    assert.deepEqual(p.erros, [], 'no console errors');
  });
});

test('a long file to import is said to be on its way before the import, then its result', async () => {
  await comContexto(async (ctx) => {
    const p = await comSalvas(ctx, 10);
    await tocar(p, 'btnLista');
    await p.waitForFunction(() => !document.getElementById('tela-lista').hidden);
    await p.evaluate(() => {
      window.__avisos = [];
      new MutationObserver(() => window.__avisos.push(document.getElementById('aviso').textContent))
        .observe(document.getElementById('aviso'), { childList: true, characterData: true, subtree: true });
    });
    await p.locator('#arquivo-importar').setInputFiles({ name: 'Promessas.txt', mimeType: 'text/plain',
      buffer: Buffer.from(arquivoSalvo(10000, 1000000)) });
    await p.waitForFunction(() => window.__avisos.includes('10000 promessas importadas.'), null, { timeout: 60000 });
    const avisos = await p.evaluate(() => window.__avisos);
    assert.deepEqual(avisos.filter((a) => /^Importando|importadas/.test(a)), ['Importando as promessas…', '10000 promessas importadas.']);
    assert.match(await p.locator('#qtd').textContent(), /^10010\//);
    assert.deepEqual(p.erros, [], 'no console errors');
  });
});
