// Journeys through the web app in Debian's Chromium, on an emulated phone and at desktop size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  TELEFONE, COMPUTADOR, abrirNavegador, novaPagina, paginaObservada, vista, eventos, botao, tocar, esperarVista, sortear,
  arquivosGuardados, guardarArquivo, esperarGuardado, tamanhoPng,
} from './apoio.mjs';

let nav;
before(async () => { nav = await abrirNavegador(); });
after(async () => { await nav?.fechar(); });

async function contexto(opcoes, fn, extra = {}) {
  const ctx = await nav.navegador.newContext({ ...opcoes, locale: 'pt-BR' });
  try {
    const p = await novaPagina(ctx, nav.base, extra);
    await fn(p, ctx);
    assert.deepEqual(p.erros, [], 'no console errors');
  } finally {
    await ctx.close();
  }
}

const textoSimples = (s) => s.replace(/<\/?b>/g, '').replace(/\s+/g, ' ').trim();

test('draw from a theme and at random, save, reload and find the saves, reverse the order, remove', async () => {
  await contexto(TELEFONE, async (p) => {
    const v = await sortear(p, 'tema_amorDeus');
    assert.equal(v.card.color, 'Vermelho');
    assert.equal(v.theme, 'Amor de Deus');
    assert.ok(v.card.passage.length > 0, 'the passage texts are compiled in');
    // The card's labels show the drawn promise as plain text, only SENHOR in bold.
    const passagem = botao(p, 'pVermelha_passagem');
    assert.equal(textoSimples(await passagem.innerText()), textoSimples(v.card.passage));
    assert.equal(await botao(p, 'pVermelha_referencia').innerText(), v.card.reference);
    assert.equal(await passagem.locator('b').count(), (v.card.passage.match(/<b>/g) || []).length);
    await tocar(p, 'btnSalvar');
    await esperarVista(p, (x) => x.notice.text === 'Promessa salva');

    await tocar(p, 'btnVoltar');
    await esperarVista(p, (x) => x.screen === 'menu');
    const aleatoria = await sortear(p, 'tema_aleatorio');
    assert.ok(['Vermelho', 'Laranja', 'Verde', 'Roxo', 'Azul'].includes(aleatoria.card.color));
    await tocar(p, 'btnSalvar');
    await esperarVista(p, (x) => x.notice.serial >= 2);
    const guardados = await esperarGuardado(p, (a) => (a['Promessas.txt'] || '').includes(aleatoria.card.reference.replace(/"/g, '\\"')));
    // The desktop's layout: four lists and the file's path, four-space indent.
    assert.match(guardados['Promessas.txt'], /^\{\n {4}"passagem": \[/);
    assert.deepEqual(Object.keys(JSON.parse(guardados['Promessas.txt'])), ['passagem', 'versiculo', 'cor', 'data', 'path']);

    await p.reload();
    await p.evaluate(() => window.promessas.pronto);
    await sortear(p, 'tema_aleatorio');
    await tocar(p, 'btnLista');
    const lista = await esperarVista(p, (x) => x.screen === 'list');
    assert.equal(lista.rows.length, 2);
    assert.equal(await p.locator('[data-objeto="linha"]').count(), 2);
    assert.equal(await botao(p, 'qtd_promessas').innerText(), '2/989');
    // Every text of a row reads at 4.5:1 or better on the row.
    const contrastes = await p.evaluate(() => {
      const cor = (s) => s.match(/[\d.]+/g).slice(0, 3).map(Number);
      const luz = (c) => c.map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; })
        .reduce((t, v, i) => t + v * [0.2126, 0.7152, 0.0722][i], 0);
      return [...document.querySelectorAll('[data-objeto="linha"]')].flatMap((li) => {
        const fundo = luz(cor(getComputedStyle(li).backgroundColor));
        return [...li.querySelectorAll('.passagem, .referencia, .data')].map((e) => {
          const l = [fundo, luz(cor(getComputedStyle(e).color))].sort((a, b) => b - a);
          return { texto: e.className, razao: (l[0] + 0.05) / (l[1] + 0.05) };
        });
      });
    });
    assert.equal(contrastes.length, 6);
    for (const c of contrastes) assert.ok(c.razao >= 4.5, `${c.texto} at ${c.razao.toFixed(2)}:1`);

    const primeira = await p.locator('[data-objeto="linha"] .referencia').first().innerText();
    await tocar(p, 'btnOrdem');
    const invertida = await esperarVista(p, (x) => x.newestFirst !== lista.newestFirst);
    assert.equal(await p.locator('[data-objeto="linha"] .referencia').first().innerText(), invertida.rows[0].reference);
    assert.notEqual(invertida.rows[0].reference === primeira && invertida.rows[1].reference === primeira, true);

    await p.locator('[data-objeto="linha"]').first().locator('[data-objeto="removerLinha"]').click();
    await esperarVista(p, (x) => x.screen === 'remove');
    await tocar(p, 'btnRemoverConfirma');
    await esperarVista(p, (x) => x.screen === 'list' && x.rows.length === 1 && x.counter === '1/989');
    assert.equal(await p.locator('[data-objeto="linha"]').count(), 1);
    await esperarGuardado(p, (a) => JSON.parse(a['Promessas.txt']).passagem.length === 1);

    // The browser's back leads where the app's back does.
    await p.goBack();
    await esperarVista(p, (x) => x.screen !== 'list');
  });
});

test('a reveal takes one second of real time and every hidden control is undisplayed', async () => {
  await contexto(TELEFONE, async (p) => {
    await tocar(p, 'tema_aleatorio');
    await esperarVista(p, (v) => v.screen === 'box');
    const t0 = Date.now();
    await tocar(p, 'caixinha');
    await esperarVista(p, (v) => v.controls.includes('btnSalvar'), 5000);
    const ms = Date.now() - t0;
    assert.ok(ms >= 900 && ms < 2500, `the buttons came after ${ms} ms`);
    const v = await vista(p);
    for (const nome of ['btnSalvar', 'btnLista', 'btnCompartilhar', 'btnOrdem', 'btnRemoverConfirma', 'btnVoltarLista', 'tema_aleatorio']) {
      assert.equal(await botao(p, nome).isVisible(), v.controls.includes(nome), nome);
    }
    // Every control is a button with a name.
    const semNome = await p.evaluate(() => [...document.querySelectorAll('button')]
      .filter((b) => !b.hidden && b.offsetParent && !(b.getAttribute('aria-label') || b.textContent.trim())).length);
    assert.equal(semNome, 0);
  });
});

test('personalise the card, then share it as a 1920x1080 PNG', async () => {
  await contexto(TELEFONE, async (p) => {
    const pedidosFonte = [];
    p.on('request', (r) => { if (/\/fontes\/\d{3}\./.test(r.url())) pedidosFonte.push(r.url()); });
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnPersonalizarFundos');
    await esperarVista(p, (v) => v.screen === 'backgrounds');
    await p.locator('[data-objeto="fundo"][data-indice="7"]').click();
    let v = await esperarVista(p, (x) => x.card.background.choice === 7);
    assert.equal(v.card.background.kind, 'picture');
    await tocar(p, 'corSolida1002');
    v = await esperarVista(p, (x) => x.card.background.choice === 1002);
    assert.equal(v.card.background.kind, 'solid');

    await p.keyboard.press('Escape');
    await esperarVista(p, (x) => x.screen === 'card');
    const antes = pedidosFonte.length;
    await tocar(p, 'btnPersonalizarFontes');
    await esperarVista(p, (x) => x.screen === 'fonts');
    await p.locator('[data-objeto="fonte"][data-indice="3"]').click();
    v = await esperarVista(p, (x) => x.card.fontIndex === 3);
    assert.equal(v.card.font, 'Gentium Plus', 'the real font list, compiled in');
    await p.waitForTimeout(300);
    assert.ok(pedidosFonte.some((u) => /\/fontes\/003\./.test(u)), 'the chosen font was fetched');
    assert.ok(antes <= 2, `fonts fetched before the list was opened: ${antes}`);
    assert.ok(pedidosFonte.length < 60, `only the fonts shown are fetched, not ${pedidosFonte.length}`);
    await p.keyboard.press('Escape');
    await esperarVista(p, (x) => x.screen === 'card');

    await eventos(p);
    await tocar(p, 'btnCompartilhar');
    await p.waitForFunction(() => window.__registro.partilhas.length > 0, null, { timeout: 8000 });
    const [partilha] = await p.evaluate(() => window.__registro.partilhas);
    assert.equal(partilha.arquivos.length, 1);
    assert.equal(partilha.arquivos[0].tipo, 'image/png');
    assert.deepEqual(tamanhoPng(partilha.arquivos[0].bytes), { largura: 1920, altura: 1080 });
    const ev = await eventos(p);
    const chamadas = ev.map((e) => `${e.service}:${e.call}`);
    for (const c of ['screen:orientation', 'capture:request', 'capture:loaded', 'share:image'])
      assert.ok(chamadas.includes(c), `${c} in ${chamadas.join(', ')}`);
    await esperarVista(p, (x) => x.screen === 'card', 6000);
  });
});

test("a font whose file fails to come is told, and its file is fetched again when it is next shown", async () => {
  await contexto(TELEFONE, async (p, ctx) => {
    let recusar = true;
    await ctx.route(/\/fontes\/\d+\.\w+$/, (r) => (recusar ? r.abort() : r.continue()));
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnPersonalizarFontes');
    await esperarVista(p, (x) => x.screen === 'fonts');
    await p.locator('[data-objeto="fonte"][data-indice="3"]').click();
    await p.waitForFunction(() => /^Não foi possível baixar a fonte Gentium Plus/.test(document.querySelector('#aviso').textContent));
    const carregada = () => p.evaluate(() => [...document.fonts].some((f) => f.family === 'pf3' && f.status === 'loaded'));
    assert.equal(await carregada(), false);
    recusar = false;
    await p.locator('[data-objeto="fonte"][data-indice="4"]').click();
    await esperarVista(p, (x) => x.card.fontIndex === 4);
    await p.locator('[data-objeto="fonte"][data-indice="3"]').click();
    await esperarVista(p, (x) => x.card.fontIndex === 3);
    await p.waitForFunction(() => [...document.fonts].some((f) => f.family === 'pf3' && f.status === 'loaded'));
    // The refused requests are the browser's own console lines, not the page's.
    p.erros.splice(0, p.erros.length, ...p.erros.filter((e) => !/Failed to load resource/.test(e)));
  });
});

test('without a file share the picture is offered as a download with a preview', async () => {
  await contexto(TELEFONE, async (p) => {
    await sortear(p, 'tema_aleatorio');
    await tocar(p, 'btnCompartilhar');
    await esperarVista(p, (x) => x.screen === 'sheet', 8000);
    assert.equal(await p.locator('#folha-baixar').isVisible(), true);
    assert.equal(await p.locator('#folha-compartilhar').isVisible(), false);
    const largura = await p.locator('#folha-imagem').evaluate((img) => img.naturalWidth);
    assert.equal(largura, 1920);
    const [download] = await Promise.all([p.waitForEvent('download'), p.locator('#folha-baixar').click()]);
    assert.equal(download.suggestedFilename(), 'Promessa.png');
    assert.equal(await p.locator('#aviso').textContent(), 'Baixando a imagem Promessa.png', 'the tap is answered');
    await tocar(p, 'folhaFechar');
    await esperarVista(p, (x) => x.screen !== 'sheet');
  }, { partilha: 'texto' });
});

test("a saved row's picture, preview and text name the theme that lists it; the drawn card's its theme", async () => {
  await contexto(TELEFONE, async (p) => {
    // What the share picture draws as text: its last line is the theme's.
    await p.evaluate(() => {
      window.__desenhado = [];
      const desenhar = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function (t, ...resto) {
        window.__desenhado.push(String(t));
        return desenhar.call(this, t, ...resto);
      };
    });
    const salvo = (await sortear(p, 'tema_amorDeus')).card.reference;
    await tocar(p, 'btnSalvar');
    await tocar(p, 'btnVoltar');
    await sortear(p, 'tema_vidaEterna');
    await tocar(p, 'btnLista');
    await esperarVista(p, (v) => v.screen === 'list');
    const linha = (ref) => p.locator('[data-objeto="linha"]').filter({ hasText: ref }).locator('[data-objeto="compartilharLinha"]');
    const casos = [
      // Saved from another theme than the one drawn now: the theme that lists it.
      { partilhar: () => linha(salvo).click(), depois: 'list', tema: 'Amor de Deus' },
      { partilhar: async () => { await tocar(p, 'btnVoltarLista'); await tocar(p, 'btnCompartilhar'); }, depois: 'card', tema: 'Vida Eterna' },
    ];
    // A row whose reference no theme lists, brought in by an import, names the app.
    if (await p.evaluate(() => window.promessas.podeImportar === true)) {
      const semTema = '(Livro 1:1)';
      const arquivo = { passagem: ['Uma promessa de fora'], versiculo: [semTema], cor: ['Azul'], data: ['05/03/2024 - 14:07'] };
      casos.unshift({
        partilhar: async () => {
          await p.locator('#arquivo-importar').setInputFiles({ name: 'Promessas.txt', mimeType: 'text/plain', buffer: Buffer.from(JSON.stringify(arquivo)) });
          await esperarVista(p, (v) => v.rows.some((r) => r.reference === semTema));
          await linha(semTema).click();
        },
        depois: 'list', tema: 'Promessas',
      });
    }
    for (const [i, c] of casos.entries()) {
      await p.evaluate(() => { window.__desenhado = []; });
      await c.partilhar();
      await esperarVista(p, (v) => v.screen === 'composing');
      assert.equal(await p.locator('.linha-tema').textContent(), c.tema);
      await p.waitForFunction((n) => window.__registro.partilhas.length > n, i, { timeout: 8000 });
      assert.equal((await p.evaluate(() => window.__registro.partilhas))[i].text, c.tema);
      assert.equal((await p.evaluate(() => window.__desenhado)).at(-1), c.tema === 'Promessas' ? 'Promessas' : `${c.tema} · Promessas`);
      await esperarVista(p, (v) => v.screen === c.depois, 8000);
    }
  });
});

test('invitation: the system share when there is one, else mail and the clipboard with a confirmation', async () => {
  await contexto(TELEFONE, async (p) => {
    await tocar(p, 'btnConvidar');
    await p.waitForFunction(() => window.__registro.partilhas.length > 0);
    const [convite] = await p.evaluate(() => window.__registro.partilhas);
    assert.ok(convite.title && convite.text, 'title and text handed to the share');
    const ev = await eventos(p);
    assert.ok(ev.some((e) => e.service === 'intent' && e.call === 'startActivity'));
  });
  await contexto(COMPUTADOR, async (p) => {
    await tocar(p, 'btnConvidar');
    await p.waitForFunction(() => window.__registro.mailto.length > 0);
    const r = await p.evaluate(() => window.__registro);
    assert.match(r.mailto[0], /^mailto:\?subject=.+&body=.+/);
    assert.equal(r.area.length, 1);
    await p.waitForFunction(() => document.querySelector('#aviso').textContent === 'Convite copiado');
  }, { partilha: 'nenhuma' });
});

test('after one visit the app starts with no network', async () => {
  await contexto(TELEFONE, async (p, ctx) => {
    await p.evaluate(async () => { await navigator.serviceWorker.ready; });
    await p.reload();
    await p.evaluate(() => window.promessas.pronto);
    await p.waitForFunction(() => !!navigator.serviceWorker.controller);
    await ctx.setOffline(true);
    await p.reload();
    await p.evaluate(() => window.promessas.pronto);
    await sortear(p, 'tema_aleatorio');
    await ctx.setOffline(false);
  });
});

test('a write the browser storage refuses is told, with its reason, and the next change writes everything', async () => {
  // A closed connection throws; a full storage refuses for its quota.
  const casos = [['InvalidStateError', /^Não foi possível gravar no navegador/], ['QuotaExceededError', /^O armazenamento do navegador está cheio/]];
  for (const [erro, aviso] of casos) {
    await contexto(TELEFONE, async (p) => {
      // The database refuses one write.
      await p.evaluate((erro) => {
        const original = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function (nomes, modo) {
          if (modo === 'readwrite') { IDBDatabase.prototype.transaction = original; throw new DOMException('refused', erro); }
          return original.call(this, nomes, modo);
        };
      }, erro);
      const primeira = await sortear(p, 'tema_amorDeus');
      await tocar(p, 'btnSalvar');
      await p.waitForFunction((fonte) => new RegExp(fonte).test(document.querySelector('#aviso').textContent), aviso.source);
      await tocar(p, 'btnVoltar');
      const segunda = await sortear(p, 'tema_aleatorio');
      await tocar(p, 'btnSalvar');
      const json = (r) => JSON.stringify(r).slice(1, -1);
      await esperarGuardado(p, (a) => [primeira, segunda].every((v) => (a['Promessas.txt'] || '').includes(json(v.card.reference))));
    });
  }
});

test('storage the browser denies, or cannot read, leaves the app usable, says saves are not kept, and writes nothing', async () => {
  const casos = [
    // The test reads the database through the browser's own open, kept aside.
    ['the database cannot be opened', () => {
      IDBFactory.prototype.abrirDeVerdade = IDBFactory.prototype.open;
      IDBFactory.prototype.open = () => { throw new DOMException('denied', 'SecurityError'); };
    }],
    ['the stored files cannot be read', () => { IDBObjectStore.prototype.getAll = () => { throw new DOMException('unreadable', 'UnknownError'); }; }],
  ];
  for (const [caso, negar] of casos) {
    const ctx = await nav.navegador.newContext({ ...TELEFONE, locale: 'pt-BR' });
    try {
      // A saved list from an earlier visit, which nothing this visit may write over.
      const p = await novaPagina(ctx, nav.base);
      await sortear(p, 'tema_amorDeus');
      await tocar(p, 'btnSalvar');
      const antes = (await esperarGuardado(p, (a) => /"passagem": \[\n/.test(a['Promessas.txt'] || '')))['Promessas.txt'];
      await ctx.addInitScript(negar);
      await p.reload();
      await p.evaluate(() => window.promessas.pronto);
      await p.waitForFunction(() => /^O navegador não deixou o app guardar dados/.test(document.querySelector('#aviso').textContent));
      await sortear(p, 'tema_aleatorio');
      await tocar(p, 'btnSalvar');
      await tocar(p, 'btnLista');
      assert.equal((await esperarVista(p, (v) => v.screen === 'list')).rows.length, 1, `${caso}: the save holds for the visit`);
      await p.waitForTimeout(300);
      const guardado = await p.evaluate(() => new Promise((res) => {
        const r = (indexedDB.abrirDeVerdade || indexedDB.open).call(indexedDB, 'promessas', 1);
        r.onsuccess = () => { const g = r.result.transaction('arquivos').objectStore('arquivos').get('Promessas.txt');
          g.onsuccess = () => res(g.result ? new TextDecoder().decode(g.result) : null); };
      }));
      assert.equal(guardado, antes, `${caso}: the stored list is untouched`);
      assert.deepEqual(p.erros, [], caso);
    } finally {
      await ctx.close();
    }
  }
});

test("a second tab says the app is open in another one and writes nothing over the first tab's saves", async () => {
  await contexto(TELEFONE, async (p, ctx) => {
    const segunda = await paginaObservada(ctx);
    await segunda.goto(nav.base);
    await segunda.evaluate(() => window.promessas.pronto);
    await segunda.waitForFunction(() => /^O Promessas já está aberto em outra aba/.test(document.querySelector('#aviso').textContent));
    await sortear(segunda, 'tema_aleatorio');
    await tocar(segunda, 'btnSalvar');
    // The first tab saves; the second's save never lands over it.
    const primeira = await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnSalvar');
    const json = JSON.stringify(primeira.card.reference).slice(1, -1);
    await esperarGuardado(p, (a) => (a['Promessas.txt'] || '').includes(json));
    await tocar(segunda, 'btnVoltar');
    await sortear(segunda, 'tema_aleatorio');
    await tocar(segunda, 'btnSalvar');
    await p.waitForTimeout(300);
    const lista = JSON.parse((await arquivosGuardados(p))['Promessas.txt']);
    assert.deepEqual(lista.versiculo, [primeira.card.reference]);
    // Once the first tab is closed, the second, reloaded, is the one that keeps the list.
    await p.close();
    await segunda.reload();
    await segunda.evaluate(() => window.promessas.pronto);
    const nova = await sortear(segunda, 'tema_aleatorio');
    await tocar(segunda, 'btnSalvar');
    const jsonNova = JSON.stringify(nova.card.reference).slice(1, -1);
    await esperarGuardado(segunda, (a) => (a['Promessas.txt'] || '').includes(jsonNova) && a['Promessas.txt'].includes(json));
    assert.deepEqual(segunda.erros, []);
  });
});

test('a damaged stored save file is kept aside, the list starts empty and says so until read', async () => {
  await contexto(TELEFONE, async (p) => {
    await esperarGuardado(p, (a) => 'configuracoes.json' in a || 'Promessas.txt' in a);
    await guardarArquivo(p, 'Promessas.txt', '{"passagem": ["cortado');
    const erros = p.erros.length;
    await p.reload();
    await p.evaluate(() => window.promessas.pronto);
    const a = await esperarGuardado(p, (x) => 'Promessas.txt.corrompido' in x);
    assert.equal(a['Promessas.txt.corrompido'], '{"passagem": ["cortado');
    await sortear(p, 'tema_aleatorio');
    await tocar(p, 'btnLista');
    const v = await esperarVista(p, (x) => x.screen === 'list');
    assert.equal(v.rows.length, 0);
    // The list's note names the copy, as plain text, until "Entendi".
    const nota = p.locator('#nota-lista');
    assert.ok(await nota.isVisible());
    assert.match(await p.locator('#nota-lista-texto').textContent(), /“Promessas\.txt\.corrompido”/);
    assert.equal(await p.locator('#nota-lista-texto *').count(), 0);
    await p.getByRole('button', { name: 'Entendi' }).click();
    assert.ok(await nota.isHidden());
    assert.equal((await vista(p)).screen, 'list');
    await tocar(p, 'btnOrdem');
    assert.ok(await nota.isHidden());
    assert.equal(p.erros.length, erros);
  });
});

test('a passage is bold while any bold pair is open, however its pairs nest', async () => {
  await contexto(TELEFONE, async (p) => {
    const casos = [
      { passagem: 'o <b><b>SENHOR</b></b> é bom', negrito: ['SENHOR'] },
      { passagem: 'o <b>SENHOR</b> é bom', negrito: ['SENHOR'] },
      { passagem: '<b>um <b>dois</b> três</b> quatro', negrito: ['um ', 'dois', ' três'] },
      { passagem: 'fim</b> sem <b>começo</b>', negrito: ['começo'] },
    ];
    await esperarGuardado(p, (a) => 'configuracoes.json' in a || 'Promessas.txt' in a);
    await guardarArquivo(p, 'Promessas.txt', JSON.stringify({
      passagem: casos.map((c) => c.passagem), versiculo: casos.map((c, i) => `(Caso 1:${i + 1})`),
      cor: casos.map(() => 'Azul'), data: casos.map(() => '05/03/2024 - 14:07'), path: '',
    }, null, 4));
    await p.reload();
    await p.evaluate(() => window.promessas.pronto);
    await sortear(p, 'tema_aleatorio');
    await tocar(p, 'btnLista');
    await esperarVista(p, (x) => x.screen === 'list' && x.rows.length === casos.length);
    for (const [i, c] of casos.entries()) {
      const linha = p.locator('[data-objeto="linha"]').filter({ hasText: `(Caso 1:${i + 1})` });
      const passagem = linha.locator('[data-objeto="linha_passagem"]');
      assert.deepEqual(await passagem.locator('b').allTextContents(), c.negrito, c.passagem);
      assert.equal(textoSimples(await passagem.innerText()), textoSimples(c.passagem), c.passagem);
    }
  });
});

test('export the saved list, then import it back without duplicates', async () => {
  await contexto(COMPUTADOR, async (p) => {
    // An empty list is not exported as an empty file: the user is told there is nothing to export.
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnLista');
    await esperarVista(p, (x) => x.screen === 'list' && x.rows.length === 0);
    let baixou = false;
    p.on('download', () => { baixou = true; });
    await tocar(p, 'btnExportar');
    await p.waitForFunction(() => document.querySelector('#aviso').textContent === 'Nenhuma promessa salva para exportar.');
    await p.waitForTimeout(300);
    assert.equal(baixou, false, 'nothing is downloaded');
    p.removeAllListeners('download');
    await tocar(p, 'btnVoltarLista');
    await esperarVista(p, (x) => x.screen === 'card');
    await tocar(p, 'btnVoltar');
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnSalvar');
    await tocar(p, 'btnLista');
    await esperarVista(p, (x) => x.screen === 'list' && x.rows.length === 1);
    const [download] = await Promise.all([p.waitForEvent('download'), tocar(p, 'btnExportar')]);
    assert.equal(download.suggestedFilename(), 'Promessas.txt');
    const caminho = await download.path();
    const { readFileSync } = await import('node:fs');
    const exportado = readFileSync(caminho, 'utf8');
    assert.equal(exportado, (await arquivosGuardados(p))['Promessas.txt']);
    const temImportar = await p.evaluate(() => window.promessas.podeImportar === true);
    if (!temImportar) return;
    await p.locator('#arquivo-importar').setInputFiles(caminho);
    await p.waitForTimeout(300);
    assert.equal((await vista(p)).rows.length, 1, 'the same promise is not added twice');
    await p.locator('[data-objeto="removerLinha"]').first().click();
    await tocar(p, 'btnRemoverConfirma');
    await esperarVista(p, (x) => x.rows.length === 0);
    // Saved again by an editor as UTF-16, with its byte order mark, the file still imports.
    const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(exportado, 'utf16le')]);
    await p.locator('#arquivo-importar').setInputFiles({ name: 'Promessas.txt', mimeType: 'text/plain', buffer: utf16 });
    await esperarVista(p, (x) => x.rows.length === 1);
    // A file the browser cannot read is told as such.
    await p.evaluate(() => { File.prototype.arrayBuffer = () => Promise.reject(new DOMException('gone', 'NotReadableError')); });
    await p.locator('#arquivo-importar').setInputFiles(caminho);
    await p.waitForFunction(() => document.querySelector('#aviso').textContent === 'Não foi possível ler o arquivo. Nada foi alterado.');
    await p.evaluate(() => { delete File.prototype.arrayBuffer; });
    // A damaged file, and a JSON file of another kind, are refused as such, and change nothing.
    for (const ruim of ['não é JSON', exportado.slice(0, 40), '{"nome": "lista de compras", "itens": ["pão"]}']) {
      await p.evaluate(() => { document.querySelector('#aviso').textContent = ''; });
      await p.locator('#arquivo-importar').setInputFiles({ name: 'Promessas.txt', mimeType: 'text/plain', buffer: Buffer.from(ruim) });
      await p.waitForFunction(() => document.querySelector('#aviso').textContent.length > 0);
      assert.match(await p.locator('#aviso').textContent(), /^Não foi possível importar: .*Nada foi alterado\.$/, ruim);
      assert.equal((await vista(p)).rows.length, 1, 'a refused file changes nothing');
    }
  });
});

test('a long notice wraps inside a small phone, with the corners of a box, and stays up for its length', async () => {
  await contexto({ ...TELEFONE, viewport: { width: 360, height: 640 } }, async (p) => {
    // A one-line notice is a pill; a wrapped one has the corners of the list's note, not the pill's round ends.
    const forma = () => p.locator('#aviso').evaluate((a) => ({ alto: a.getBoundingClientRect().height,
      raio: parseFloat(getComputedStyle(a).borderTopLeftRadius), nota: parseFloat(getComputedStyle(document.querySelector('#nota-lista')).borderTopLeftRadius) }));
    await tocar(p, 'btnConvidar');
    await p.waitForFunction(() => document.querySelector('#aviso').textContent === 'Convite copiado');
    const curto = await forma();
    assert.ok(curto.raio >= curto.alto / 2, `a short notice is a pill: ${JSON.stringify(curto)}`);
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnLista');
    await esperarVista(p, (x) => x.screen === 'list');
    if (!(await p.evaluate(() => window.promessas.podeImportar === true))) return;
    await p.locator('#arquivo-importar').setInputFiles({ name: 'Promessas.txt', mimeType: 'text/plain', buffer: Buffer.from('não é JSON') });
    // The invitation's notice may still be up: wait for the refusal's own.
    await p.waitForFunction(() => document.querySelector('#aviso').classList.contains('visivel') &&
      document.querySelector('#aviso').textContent.startsWith('Não foi possível importar'));
    const inicio = Date.now();
    const caixa = await p.locator('#aviso').evaluate((a) => {
      const r = a.getBoundingClientRect(), e = getComputedStyle(a);
      const alto = r.height - parseFloat(e.paddingTop) - parseFloat(e.paddingBottom);
      return { esquerda: r.left, direita: r.right, linhas: Math.round(alto / parseFloat(e.lineHeight)),
        texto: a.textContent.length };
    });
    assert.ok(caixa.texto > 100, 'the refusal is a long notice');
    assert.ok(caixa.esquerda >= 0 && caixa.direita <= 360, `the notice stays inside the page: ${JSON.stringify(caixa)}`);
    assert.ok(caixa.linhas >= 2, 'the notice wraps');
    const longo = await forma();
    assert.equal(longo.raio, longo.nota, `a wrapped notice has a box's corners: ${JSON.stringify(longo)}`);
    // Its timer cannot fire early: well past the short notices' 2.5 s it is still there to read.
    await p.waitForTimeout(4000 - (Date.now() - inicio));
    assert.equal(await p.locator('#aviso').evaluate((a) => a.classList.contains('visivel')), true, 'still up after 4 s');
    await p.waitForFunction(() => !document.querySelector('#aviso').classList.contains('visivel'), null, { timeout: 20000 });
  }, { partilha: 'nenhuma' });
});

test('with a mouse every kind of control shows it is under the pointer; a touch leaves no such mark', async () => {
  const marca = (l) => l.evaluate((e) => { const c = getComputedStyle(e); return [c.boxShadow, c.borderColor, c.backgroundColor].join('|'); });
  const longe = (p) => p.mouse.move(2, 2);
  await contexto(COMPUTADOR, async (p) => {
    const casos = [['btnSobre', 'menu'], ['tema_amor', 'menu'], ['caixinha', 'box', '.tampa'], ['btnSalvar', 'card'],
      ['fundo', 'backgrounds'], ['fonte', 'fonts']];
    for (const [nome, tela, parte] of casos) {
      if (tela === 'box') await tocar(p, 'tema_amorDeus');
      if (tela === 'card') { await tocar(p, 'caixinha'); }
      if (tela === 'backgrounds') await tocar(p, 'btnPersonalizarFundos');
      if (tela === 'fonts') { await p.keyboard.press('Escape'); await esperarVista(p, (v) => v.screen === 'card'); await tocar(p, 'btnPersonalizarFontes'); }
      await esperarVista(p, (v) => v.screen === tela && (tela !== 'card' || v.controls.includes('btnSalvar')));
      const alvo = botao(p, nome).nth(nome === 'fundo' || nome === 'fonte' ? 3 : 0);
      const medido = parte ? alvo.locator(parte) : alvo;
      await longe(p);
      const fora = parte ? await medido.evaluate((e) => getComputedStyle(e).transform) : await marca(medido);
      await alvo.hover();
      const sobre = parte ? await medido.evaluate((e) => getComputedStyle(e).transform) : await marca(medido);
      assert.notEqual(sobre, fora, `${nome} changes under the pointer`);
    }
  });
  await contexto(TELEFONE, async (p) => {
    const antes = await marca(botao(p, 'btnSobre'));
    await botao(p, 'btnSobre').hover();
    assert.equal(await marca(botao(p, 'btnSobre')), antes, 'a phone keeps no hover look');
  });
});

test("on a desktop and a tablet the card's buttons stay under the card and the pictures' sheet in the page's column", async () => {
  for (const tamanho of [COMPUTADOR, { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 1 }]) {
    await contexto(tamanho, async (p) => {
      const caixa = (sel) => p.locator(sel).first().evaluate((e) => { const r = e.getBoundingClientRect(); return { l: r.left, r: r.right }; });
      const dentro = (a, b) => a.l >= b.l - 0.5 && a.r <= b.r + 0.5;
      const largura = tamanho.viewport.width;
      await sortear(p, 'tema_amorDeus');
      const cartao = await caixa('.palco > .cartao');
      const botoes = await caixa('.menu-inferior');
      assert.ok(dentro(botoes, cartao), `${largura}: the buttons ${JSON.stringify(botoes)} under the card ${JSON.stringify(cartao)}`);
      assert.ok(Math.abs((botoes.l + botoes.r) - (cartao.l + cartao.r)) < 1, `${largura}: centred under the card`);
      await tocar(p, 'btnPersonalizarFundos');
      await esperarVista(p, (v) => v.screen === 'backgrounds');
      const folha = await caixa('#personalizar');
      const coluna = await caixa('#app');
      assert.ok(dentro(folha, coluna), `${largura}: the sheet ${JSON.stringify(folha)} in the column ${JSON.stringify(coluna)}`);
    });
  }
});

test('read-only driver commands on the live scene; a bad line throws the driver message', async () => {
  await contexto(COMPUTADOR, async (p) => {
    const dump = JSON.parse(await p.evaluate(() => window.promessas.comando('dump caixinha')));
    assert.equal(dump.name, 'caixinha');
    const ajustes = JSON.parse(await p.evaluate(() => window.promessas.comando('settings')));
    assert.equal(ajustes.TotalPromessas, 989);
    // A line as a script holds it, its end of line and a comment included, runs as the driver runs it.
    for (const linha of ['settings\n', 'settings\r\n', ' settings # os ajustes']) {
      assert.equal(await p.evaluate((l) => window.promessas.comando(l), linha), JSON.stringify(ajustes), JSON.stringify(linha));
    }
    // What a script skips (a blank or comment-only line) prints nothing and is no error.
    for (const linha of ['', '   ', '\n', '# só um comentário', '  \t# recuado']) {
      assert.equal(await p.evaluate((l) => window.promessas.comando(l), linha), '', JSON.stringify(linha));
    }
    const casos = [['dump naoExiste', /no object named 'naoExiste'/], ['click caixinha', /not one of the read-only/],
      ['fields Nada', /no component of type 'Nada'/], ['settings x', /takes no argument/],
      ['dump caixinha\nclick caixinha', /no object named/]];
    for (const [linha, msg] of casos) {
      const erro = await p.evaluate((l) => { try { window.promessas.comando(l); return null; } catch (e) { return e instanceof Error ? e.message : 'not an Error'; } }, linha);
      assert.match(erro ?? '', msg, linha);
    }
  });
});

test('every data-objeto on the page names a scene object the driver knows, but the page-level names', async () => {
  await contexto(COMPUTADOR, async (p) => {
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnSalvar');
    await tocar(p, 'btnPersonalizarFundos');
    await esperarVista(p, (v) => v.screen === 'backgrounds');
    await tocar(p, 'personalizarFechar');
    await tocar(p, 'btnLista');
    await esperarVista(p, (v) => v.screen === 'list');
    // A row, its two buttons and the personalisation choices stand for copies reached by index.
    const daPagina = new Set(['linha', 'compartilharLinha', 'removerLinha', 'fundo', 'fonte', 'btnSobre']);
    const nomes = await p.evaluate(() => [...new Set([...document.querySelectorAll('[data-objeto]')].map((e) => e.dataset.objeto))]);
    for (const n of ['linha', 'linha_versiculo', 'fundo', 'btnVoltarListaSalvar']) assert.ok(nomes.includes(n), `${n} in ${nomes}`);
    const desconhecidos = [];
    for (const n of nomes.filter((x) => !daPagina.has(x))) {
      const ok = await p.evaluate((l) => { try { window.promessas.comando(l); return true; } catch { return false; } }, `dump ${n}`);
      if (!ok) desconhecidos.push(n);
    }
    assert.deepEqual(desconhecidos, []);
  });
});

test('keyboard and mouse at desktop size; no horizontal scroll on a small phone', async () => {
  await contexto(COMPUTADOR, async (p) => {
    await botao(p, 'tema_aleatorio').focus();
    await p.keyboard.press('Enter');
    await esperarVista(p, (v) => v.screen === 'box');
    await p.keyboard.press('Enter');
    await esperarVista(p, (v) => v.screen === 'card' && v.controls.includes('btnSalvar'));
    // The open box under the card takes no focus: the focus is on the card, then on its buttons.
    assert.equal(await p.evaluate(() => document.activeElement.id), 'cartao');
    await botao(p, 'btnVoltar').focus();
    await p.keyboard.press('Tab');
    assert.equal(await p.evaluate(() => document.activeElement.dataset.objeto), 'btnSalvar');
    await p.keyboard.press('Escape');
    await esperarVista(p, (v) => v.screen === 'menu');
  });
  await contexto({ ...TELEFONE, viewport: { width: 360, height: 640 } }, async (p) => {
    for (const passo of [null, 'tema_amorDeus']) {
      if (passo) { await tocar(p, passo); await esperarVista(p, (v) => v.screen === 'box'); }
      const larga = await p.evaluate(() => document.documentElement.scrollWidth > window.innerWidth);
      assert.equal(larga, false);
    }
    const pequenos = await p.evaluate(() => [...document.querySelectorAll('button')].filter((b) => {
      const r = b.getBoundingClientRect();
      return r.width > 0 && (r.width < 44 || r.height < 44);
    }).map((b) => b.dataset.objeto || b.id));
    assert.deepEqual(pequenos, []);
  });
  // With the browser's bars showing, a small phone leaves 360x560: the card's text shrinks until
  // the whole passage and its reference show inside the card's padding, and no label is cut.
  await contexto({ ...TELEFONE, viewport: { width: 360, height: 560 } }, async (p) => {
    for (let i = 0; i < 3; i++) {
      await sortear(p);
      const fora = await p.evaluate(() => {
        const cartao = document.getElementById('cartao'), cs = getComputedStyle(cartao), c = cartao.getBoundingClientRect();
        const dentro = { top: c.top + parseFloat(cs.paddingTop), bottom: c.bottom - parseFloat(cs.paddingBottom) };
        const cortados = [...cartao.querySelectorAll('.passagem, .referencia')].filter((e) => {
          const r = e.getBoundingClientRect();
          return r.top < dentro.top - 0.5 || r.bottom > dentro.bottom + 0.5;
        }).map((e) => e.className);
        const rotulos = [...document.querySelectorAll('button')].filter((b) => b.offsetParent && b.scrollWidth > b.clientWidth + 1)
          .map((b) => b.dataset.objeto || b.id);
        return { cortados, rotulos, referencia: cartao.querySelector('.referencia').textContent };
      });
      assert.deepEqual(fora.cortados, [], `the card's text is cut (${fora.referencia})`);
      assert.deepEqual(fora.rotulos, [], 'a button is narrower than its label');
      await tocar(p, 'btnVoltar');
      await esperarVista(p, (v) => v.screen === 'menu');
    }
  });
});

// Buttons whose label is wider than they are, and controls in view under something else (the
// banner and the notice sit over the page by design, the card over its open box).
function arrumacao(p) {
  return p.evaluate(() => {
    const nome = (b) => b.dataset.objeto || b.id;
    const botoes = [...document.querySelectorAll('button:not(#caixinha)')].filter((b) => b.getClientRects().length > 0);
    const cortados = botoes.filter((b) => b.scrollWidth > b.clientWidth + 1).map(nome);
    const cobertos = [];
    for (const b of botoes) {
      // Its middle and its corners (4 px in), where they are in view.
      const r = b.getBoundingClientRect();
      const pontos = [[r.left + r.width / 2, r.top + r.height / 2], [r.left + 4, r.top + 4], [r.right - 4, r.top + 4],
        [r.left + 4, r.bottom - 4], [r.right - 4, r.bottom - 4]].filter(([x, y]) => x >= 0 && y >= 0 && x < innerWidth && y < innerHeight);
      const em = pontos.map(([x, y]) => document.elementFromPoint(x, y)).find((e) => e && !b.contains(e) && !e.closest('#banner, #aviso'));
      if (em) cobertos.push(`${nome(b)} under ${em.id || em.className}`);
    }
    return { cortados, cobertos };
  });
}

test('on small phones and in landscape no label is cut and no control is covered; each screen starts at its top', async () => {
  const telefones = [
    { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3 },
    { viewport: { width: 360, height: 560 }, deviceScaleFactor: 2 },
    { viewport: { width: 375, height: 667 }, deviceScaleFactor: 2 },
    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
    { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6 },
  ];
  for (const t of telefones) {
    const tamanho = `${t.viewport.width}x${t.viewport.height}`;
    await contexto({ ...TELEFONE, ...t }, async (p) => {
      await p.waitForTimeout(100);
      assert.deepEqual(await arrumacao(p), { cortados: [], cobertos: [] }, `menu at ${tamanho}`);
      // A theme from the end of the long menu: its screen opens at the top, the bar in view.
      const ultimo = p.locator('#grupos .tema').last();
      const tema = await ultimo.getAttribute('data-objeto');
      await ultimo.scrollIntoViewIfNeeded();
      const rolagem = await p.evaluate(() => scrollY);
      assert.ok(rolagem > 0, 'the page itself scrolls');
      await sortear(p, tema);
      assert.equal(await p.evaluate(() => scrollY + document.body.scrollTop), 0, `the card opens at its top at ${tamanho}`);
      assert.deepEqual(await arrumacao(p), { cortados: [], cobertos: [] }, `card at ${tamanho}`);
      // Back on the menu where it was left, on the theme opened.
      await tocar(p, 'btnVoltar');
      await esperarVista(p, (v) => v.screen === 'menu');
      assert.equal(await p.evaluate(() => scrollY), rolagem);
      assert.equal(await p.evaluate(() => document.activeElement.dataset.objeto), tema);
    });
  }
});

test("the pictures' and fonts' sheet has its own Fechar, in reach at the sheet's every scroll, on small phones and in landscape", async () => {
  const tamanhos = [{ width: 360, height: 640 }, { width: 915, height: 412 }];
  for (const viewport of tamanhos) {
    await contexto({ ...TELEFONE, viewport }, async (p) => {
      await sortear(p, 'tema_amorDeus');
      for (const [abrir, tela, titulo] of [['btnPersonalizarFundos', 'backgrounds', 'Escolha o fundo'], ['btnPersonalizarFontes', 'fonts', 'Escolha a fonte']]) {
        await tocar(p, abrir);
        await esperarVista(p, (v) => v.screen === tela);
        assert.equal(await p.locator('#personalizar-titulo').innerText(), titulo);
        await p.locator('#personalizar').evaluate((f) => { f.scrollTop = f.scrollHeight; });
        // Shown and on top where it is, not under the page or the banner.
        const alcance = await p.locator('#personalizar-fechar').evaluate((b) => {
          const r = b.getBoundingClientRect();
          return r.top >= 0 && r.bottom <= innerHeight && document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === b;
        });
        assert.equal(alcance, true, `Fechar in reach on ${tela} at ${viewport.width}x${viewport.height}`);
        await p.locator('#personalizar-fechar').click();
        await esperarVista(p, (v) => v.screen === 'card');
      }
    });
  }
});

test("the fonts' sheet opens at the font in use and the pictures' at its top, not where the other list was scrolled", async () => {
  await contexto(TELEFONE, async (p) => {
    const folha = p.locator('#personalizar');
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnPersonalizarFontes');
    await esperarVista(p, (v) => v.screen === 'fonts');
    const fonte = p.locator('[data-objeto="fonte"][data-indice="60"]');
    await fonte.click();
    await esperarVista(p, (v) => v.card.fontIndex === 60);
    await p.keyboard.press('Escape');
    await esperarVista(p, (v) => v.screen === 'card');
    await tocar(p, 'btnPersonalizarFundos');
    await esperarVista(p, (v) => v.screen === 'backgrounds');
    assert.equal(await folha.evaluate((f) => f.scrollTop), 0, 'the pictures start at the top');
    await folha.evaluate((f) => { f.scrollTop = f.scrollHeight; });
    await p.keyboard.press('Escape');
    await esperarVista(p, (v) => v.screen === 'card');
    await tocar(p, 'btnPersonalizarFontes');
    await esperarVista(p, (v) => v.screen === 'fonts');
    const visivel = await fonte.evaluate((b) => {
      const r = b.getBoundingClientRect(), f = b.closest('#personalizar').getBoundingClientRect();
      return r.top >= f.top && r.bottom <= f.bottom;
    });
    assert.equal(visivel, true, 'the font in use is in view');
  });
});

test('the browser back goes one screen back from every screen, and after a reload away from the menu one back leaves', async () => {
  await contexto(TELEFONE, async (p) => {
    const ir = async (passos, tela) => { for (const n of passos) await botao(p, n).first().click(); await esperarVista(p, (v) => v.screen === tela); };
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnSalvar');
    const casos = [
      { para: [['btnLista'], 'list'], volta: 'card' },
      { para: [['btnLista', 'removerLinha'], 'remove'], volta: 'list' },
      { para: [['btnVoltarLista', 'btnPersonalizarFundos'], 'backgrounds'], volta: 'card' },
      { para: [[], 'card'], volta: 'menu' },
      { para: [['btnSobre'], 'about'], volta: 'menu' },
      { para: [['tema_aleatorio'], 'box'], volta: 'menu' },
    ];
    for (const c of casos) {
      await ir(...c.para);
      await p.goBack();
      await esperarVista(p, (v) => v.screen === c.volta);
    }
    // On the menu the history holds no entry of the app's own, whatever came before.
    assert.equal(await p.evaluate(() => history.state), null);
    await sortear(p, 'tema_aleatorio');
    await p.reload();
    await p.evaluate(() => window.promessas.pronto);
    await p.waitForFunction(() => history.state === null, null, { timeout: 5000 });
    await p.goBack();
    assert.equal(p.url(), 'about:blank', 'one back from the menu leaves the app');
  });
});

test("the browser's forward onto a screen just closed stays on the menu, and one back then leaves", async () => {
  await contexto(TELEFONE, async (p) => {
    await p.goto('about:blank');
    await p.goto(nav.base);
    await p.evaluate(() => window.promessas.pronto);
    await botao(p, 'tema_amorDeus').click();
    await esperarVista(p, (v) => v.screen === 'box');
    await p.goBack();
    await esperarVista(p, (v) => v.screen === 'menu');
    await p.goForward();
    await p.waitForFunction(() => history.state === null, null, { timeout: 5000 });
    assert.equal((await vista(p)).screen, 'menu');
    await p.goBack();
    assert.equal(p.url(), 'about:blank');
  });
});

// The words of the page's usual English counterparts, none of which may show (the app speaks pt-BR);
// the fonts' names are names.
function palavrasInglesas(p) {
  return p.evaluate(() => {
    const ingles = new Set(['ad', 'ads', 'ok', 'cancel', 'close', 'share', 'save', 'saved', 'back', 'loading', 'error',
      'download', 'remove', 'choose', 'file', 'open', 'done', 'settings', 'about', 'sponsored', 'advertisement']);
    let texto = document.body.innerText;
    for (const f of document.querySelectorAll('[data-objeto="fonte"]')) texto = texto.replace(f.innerText, ' ');
    return [...new Set(texto.toLowerCase().split(/[^a-zà-ú]+/).filter((w) => ingles.has(w)))];
  });
}

// Every control shown has a name, and a name that says what the control shows (a voice user says
// the label they see); every dialog shown is labelled.
function nomes(p) {
  return p.evaluate(() => {
    const erros = [];
    const nome = (el) => el.getAttribute('aria-label') ||
      (el.getAttribute('aria-labelledby') || '').split(' ').map((id) => document.getElementById(id)?.textContent || '').join(' ').trim();
    for (const el of document.querySelectorAll('button, a[href], [role="dialog"], [role="alertdialog"]')) {
      if (el.getClientRects().length === 0) continue;
      const texto = el.matches('[role$="dialog"]') ? '' : el.textContent.replace(/[‹›]/g, '').replace(/\s+/g, ' ').trim();
      const n = nome(el);
      if (!n && !texto) erros.push(`${el.dataset.objeto || el.id} has no name`);
      else if (n && texto && !n.toLowerCase().includes(texto.toLowerCase())) erros.push(`${el.dataset.objeto || el.id}: "${n}" does not say "${texto}"`);
    }
    return [...new Set(erros)];
  });
}

// Every screen in turn, from the menu (a theme drawn and saved on the way), each step the way
// onto the screen it names; the share sheet is texts-only.
function todasAsTelas(p) {
  return [
    ['menu', null],
    ['card', async () => { await sortear(p, 'tema_amorDeus'); await tocar(p, 'btnSalvar'); }],
    ['backgrounds', () => tocar(p, 'btnPersonalizarFundos')],
    ['fonts', async () => { await p.keyboard.press('Escape'); await tocar(p, 'btnPersonalizarFontes'); }],
    ['list', async () => { await p.keyboard.press('Escape'); await tocar(p, 'btnLista'); }],
    ['remove', () => botao(p, 'removerLinha').first().click()],
    ['sheet', async () => { await tocar(p, 'btnCancelarRemover'); await botao(p, 'compartilharLinha').first().click(); }],
    ['about', async () => {
      await tocar(p, 'folhaFechar');
      await esperarVista(p, (v) => v.screen === 'list', 8000);
      await p.goBack();
      await tocar(p, 'btnVoltar');
      await tocar(p, 'btnSobre');
    }],
  ];
}

test('on a small phone every control shown on every screen, the links in a text too, is 44 px at least each way', async () => {
  await contexto({ ...TELEFONE, viewport: { width: 320, height: 568 }, deviceScaleFactor: 2 }, async (p) => {
    for (const [tela, ir] of todasAsTelas(p)) {
      if (ir) await ir();
      await esperarVista(p, (v) => v.screen === tela, 8000);
      await p.waitForTimeout(150);
      // A link that wraps is one target over its lines.
      const pequenos = await p.evaluate(() => [...document.querySelectorAll('button, a[href]')]
        .filter((b) => b.getClientRects().length > 0 && !b.closest('[inert]')).map((b) => [b, b.getBoundingClientRect()])
        .filter(([, r]) => r.width < 44 || r.height < 44)
        .map(([b, r]) => `${b.dataset.objeto || b.id || b.textContent.slice(0, 30)} ${Math.round(r.width)}x${Math.round(r.height)}`));
      assert.deepEqual(pequenos, [], tela);
    }
  }, { partilha: 'texto' });
});

test('every control is named by what it shows, no English word shows, every dialog is labelled, and notices speak in a live region', async () => {
  await contexto(TELEFONE, async (p) => {
    assert.equal(await p.locator('#aviso').getAttribute('aria-live'), 'polite');
    const telas = todasAsTelas(p);
    for (const [tela, ir] of telas) {
      if (ir) await ir();
      await esperarVista(p, (v) => v.screen === tela, 8000);
      assert.deepEqual(await nomes(p), [], tela);
      assert.deepEqual(await palavrasInglesas(p), [], `English shown on ${tela}`);
    }
  }, { partilha: 'texto' });
});

test('a dialog keeps the keyboard inside it, and closing it gives the focus back to what opened it', async () => {
  await contexto(COMPUTADOR, async (p) => {
    const focado = () => p.evaluate(() => {
      const a = document.activeElement;
      return { objeto: a.dataset.objeto || a.id || a.tagName, indice: a.closest('[data-objeto="linha"]')?.dataset.indice ?? null };
    });
    const abrir = async (el, tela) => { await el.focus(); await p.keyboard.press('Enter'); await esperarVista(p, (v) => v.screen === tela, 8000); };
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnSalvar');
    await tocar(p, 'btnVoltar');
    await sortear(p, 'tema_aleatorio');
    await tocar(p, 'btnSalvar');
    await tocar(p, 'btnLista');
    await esperarVista(p, (v) => v.screen === 'list' && v.rows.length === 2);
    const casos = [
      { abre: botao(p, 'removerLinha').nth(1), tela: 'remove', dialogo: '#painel-remover', depois: 'list', volta: 'removerLinha' },
      { abre: botao(p, 'compartilharLinha').nth(1), tela: 'sheet', dialogo: '#folha', depois: 'list', volta: 'compartilharLinha' },
      { abre: botao(p, 'btnVoltarLista'), tela: 'card' },
      { abre: botao(p, 'btnPersonalizarFundos'), tela: 'backgrounds', folha: '#personalizar', depois: 'card', volta: 'btnPersonalizarFundos' },
      { abre: botao(p, 'btnPersonalizarFontes'), tela: 'fonts', folha: '#personalizar', depois: 'card', volta: 'btnPersonalizarFontes' },
      { abre: botao(p, 'btnVoltar'), tela: 'menu' },
      { abre: botao(p, 'btnSobre'), tela: 'about', dialogo: '#tela-sobre', depois: 'menu', volta: 'btnSobre' },
    ];
    for (const c of casos) {
      const linha = await c.abre.evaluate((e) => e.closest('[data-objeto="linha"]')?.dataset.indice ?? null);
      await abrir(c.abre, c.tela);
      if (!c.depois) continue;
      // The sheet of choices covers the buttons that open it: the keys are on its choice in use,
      // else on its first.
      if (c.folha) {
        assert.equal(await p.evaluate((f) => {
          const shown = [...document.querySelectorAll(`${f} :is([data-objeto="fundo"], [data-objeto="fonte"], [data-objeto^="corSolida"])`)]
            .filter((b) => b.getClientRects().length > 0);
          return document.activeElement === (shown.find((b) => b.getAttribute('aria-pressed') === 'true') || shown[0]);
        }, c.folha), true, `focus in the ${c.tela} sheet`);
      }
      if (c.dialogo) {
        await p.waitForTimeout(100);
        for (let i = 0; i < 4; i++) {
          await p.keyboard.press('Tab');
          const fora = await p.evaluate((d) => document.activeElement !== document.body && !document.activeElement.closest(d), c.dialogo);
          assert.equal(fora, false, `Tab left ${c.dialogo}`);
        }
      }
      await p.keyboard.press('Escape');
      await esperarVista(p, (v) => v.screen === c.depois, 8000);
      await p.waitForFunction(() => document.activeElement !== document.body, null, { timeout: 6000 });
      assert.deepEqual(await focado(), { objeto: c.volta, indice: linha }, `focus after closing ${c.tela}`);
    }
  }, { partilha: 'texto' });
});

test('a control that goes while it has the focus hands it to the next one on its screen', async () => {
  await contexto(COMPUTADOR, async (p) => {
    const focado = () => p.evaluate(() => document.activeElement.dataset.objeto || document.activeElement.dataset.controle || document.activeElement.tagName);
    // A damaged save file, so that the list shows its note with Entendi.
    await guardarArquivo(p, 'Promessas.txt', '{"passagem": ["cortado');
    await p.reload();
    await p.evaluate(() => window.promessas.pronto);
    await sortear(p, 'tema_amorDeus');
    const passos = [
      // [control pressed by keyboard, the control that has the focus after it has gone]
      ['btnSalvar', 'btnLista'],
      ['notaListaEntendi', 'compartilharLinha'],
    ];
    for (const [nome, depois] of passos) {
      if (nome === 'notaListaEntendi') { await tocar(p, 'btnLista'); await esperarVista(p, (v) => v.screen === 'list'); }
      await botao(p, nome).focus();
      await p.keyboard.press('Enter');
      await p.waitForFunction((n) => !document.querySelector(`[data-objeto="${n}"], [data-controle="${n}"]`).getClientRects().length, nome);
      assert.equal(await focado(), depois, `after ${nome}`);
    }
  });
});

test('removing a row far down a long list keeps the user there, on the row now in its place', async () => {
  await contexto(COMPUTADOR, async (p) => {
    const n = 30, lista = { passagem: [], versiculo: [], cor: [], data: [], path: [] };
    for (let i = 0; i < n; i++) {
      lista.passagem.push(`Passagem ${i + 1}`); lista.versiculo.push(`Salmos ${i + 1}:1`); lista.cor.push('Azul');
      lista.data.push('01/01/2026 - 10:00'); lista.path.push('');
    }
    await guardarArquivo(p, 'Promessas.txt', JSON.stringify(lista, null, 4));
    await p.reload();
    await p.evaluate(() => window.promessas.pronto);
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnLista');
    await esperarVista(p, (v) => v.screen === 'list' && v.rows.length === n);
    const linhas = p.locator('[data-objeto="linha"]');
    const seguinte = await linhas.nth(21).locator('.referencia').innerText();
    const remover = linhas.nth(20).locator('[data-objeto="removerLinha"]');
    await remover.scrollIntoViewIfNeeded();
    await remover.focus();
    const rolagem = await p.evaluate(() => scrollY);
    assert.ok(rolagem > 500, 'the row is far down the page');
    // Cancelled, the dialog leaves the page where it was, the focus on the row's button.
    await p.keyboard.press('Enter');
    await esperarVista(p, (v) => v.screen === 'remove');
    await p.keyboard.press('Escape');
    await esperarVista(p, (v) => v.screen === 'list');
    assert.equal(await p.evaluate(() => scrollY), rolagem);
    assert.equal(await remover.evaluate((b) => b === document.activeElement), true);
    await p.keyboard.press('Enter');
    await esperarVista(p, (v) => v.screen === 'remove');
    await botao(p, 'btnRemoverConfirma').focus();
    await p.keyboard.press('Enter');
    await esperarVista(p, (v) => v.screen === 'list' && v.rows.length === n - 1);
    const foco = await p.evaluate(() => ({ objeto: document.activeElement.dataset.objeto,
      referencia: document.activeElement.closest('[data-objeto="linha"]')?.querySelector('.referencia').textContent }));
    assert.deepEqual(foco, { objeto: 'removerLinha', referencia: seguinte });
    assert.ok(Math.abs((await p.evaluate(() => scrollY)) - rolagem) < 300, 'the page stays where it was');
  });
});

test("the list's lower back button says where it leads", async () => {
  await contexto(TELEFONE, async (p) => {
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnLista');
    await esperarVista(p, (v) => v.screen === 'list');
    assert.equal(await botao(p, 'btnVoltarListaSalvar').innerText(), 'Voltar à promessa');
    await tocar(p, 'btnVoltarListaSalvar');
    await esperarVista(p, (v) => v.screen === 'card');
  });
});

test("Sobre's credit links are reached and followed by keyboard, with a focus ring; closing Sobre focuses its button", async () => {
  await contexto(COMPUTADOR, async (p, ctx) => {
    await ctx.route(/^https?:\/\/(?!127\.0\.0\.1)/, (r) => r.fulfill({ contentType: 'text/plain', body: 'ok' }));
    await botao(p, 'btnSobre').focus();
    await p.keyboard.press('Enter');
    await esperarVista(p, (v) => v.screen === 'about');
    await p.waitForFunction(() => document.activeElement.id === 'sobre-fechar');
    // From Fechar, Tab goes round the dialog: the credit's two addresses are stops on the way.
    const paradas = [];
    for (let i = 0; i < 6; i++) {
      await p.keyboard.press('Tab');
      if (await p.evaluate(() => document.activeElement.id === 'sobre-fechar')) break;
      const f = await p.evaluate(() => {
        const a = document.activeElement;
        if (!a.closest('#tela-sobre')) return null;
        return { tag: a.tagName, href: a.getAttribute('href'), anel: getComputedStyle(a).outlineStyle, id: a.id };
      });
      if (f && f.tag === 'A') paradas.push(f);
    }
    assert.deepEqual(paradas.map((f) => f.href), ['http://sites.google.com/site/biblialivre', 'https://creativecommons.org/licenses/by/3.0/br/']);
    for (const f of paradas) assert.equal(f.anel, 'solid', `a visible focus on ${f.href}`);
    assert.equal(await p.locator('#creditos').innerText(), (await (await p.request.get(nav.base + 'conteudo/creditos.txt')).text()).trim(),
      'the credit reads as its text');
    await p.keyboard.press('Shift+Tab');
    const [aba] = await Promise.all([ctx.waitForEvent('page'), p.keyboard.press('Enter')]);
    await aba.waitForLoadState();
    assert.equal(aba.url(), paradas[1].href, 'Enter follows the focused address in a new tab');
    await aba.close();
    await p.bringToFront();
    await p.locator('#sobre-fechar').focus();
    await p.keyboard.press('Enter');
    await esperarVista(p, (v) => v.screen === 'menu');
    await p.waitForFunction(() => document.activeElement.dataset.objeto === 'btnSobre', null, { timeout: 6000 });
  });
});

test('the menu is on the page before the module; presses made meanwhile are replayed in order, never lost', async () => {
  const ctx = await nav.navegador.newContext({ ...TELEFONE, locale: 'pt-BR' });
  try {
    const p = await paginaObservada(ctx);
    const erros = p.erros;
    // Hold the scripts and the module back, so the presses come before anything has run.
    let soltar;
    const preso = new Promise((r) => { soltar = r; });
    await p.route(/\/(app\.js|promessas-web\.(js|wasm))$/, async (rota) => { await preso; await rota.continue(); });
    await p.goto(nav.base, { waitUntil: 'commit' });
    await p.locator('[data-objeto="tema_amorDeus"]').waitFor();
    const menu = await p.locator('#grupos [data-objeto^="tema_"]').count();
    assert.equal(menu, 71, 'every theme is in the page as it arrives');
    assert.equal(await p.locator('[data-objeto="tema_amorDeus"] .qtd').innerText(), '13');
    // Two presses: the theme, then the box, which only exists once the theme has been acted on.
    await botao(p, 'tema_amorDeus').click();
    assert.equal(await botao(p, 'tema_amorDeus').evaluate((b) => b.classList.contains('aguardando')), true, 'shown as pressed');
    await botao(p, 'btnSobre').click();
    await p.evaluate(() => { document.querySelector('[data-objeto="tema_amor"]').marcado = true; });
    // A press that waits says the app is loading, until it acts.
    await p.locator('#carregando').waitFor({ state: 'visible' });
    assert.equal(await p.locator('#carregando').innerText(), 'Carregando…');
    soltar();
    await p.waitForFunction(() => window.promessas);
    await p.evaluate(() => window.promessas.pronto);
    assert.equal(await p.locator('#carregando').isHidden(), true);
    const v = await esperarVista(p, (x) => x.screen === 'box');
    assert.equal(v.theme, 'Amor de Deus');
    // "Sobre" is not shown on the box screen, so its queued press is refused, as a live one would be.
    await p.waitForTimeout(200);
    assert.equal((await vista(p)).screen, 'box');
    assert.equal(await p.locator('.aguardando').count(), 0);
    // The menu the page arrived with says what the scene says: it is kept, not rebuilt.
    await tocar(p, 'btnVoltar');
    await esperarVista(p, (x) => x.screen === 'menu');
    assert.equal(await botao(p, 'tema_amor').evaluate((b) => b.marcado === true), true);
    await sortear(p, 'tema_amor');
    assert.deepEqual(erros, []);
  } finally {
    await ctx.close();
  }
});

test('a start that fails says so and offers to try again, which starts the app', async () => {
  const ctx = await nav.navegador.newContext({ ...TELEFONE, locale: 'pt-BR' });
  try {
    // The browser's line for the refused script is expected; nothing else.
    const p = await paginaObservada(ctx, /Failed to load resource/);
    let recusar = true;
    await p.route(/\/app\.js$/, (rota) => (recusar ? rota.fulfill({ status: 503, body: '' }) : rota.continue()));
    await p.goto(nav.base);
    await p.locator('#tentar-de-novo').waitFor({ state: 'visible' });
    assert.equal(await p.locator('#carregando-texto').innerText(), 'Não foi possível iniciar o app.');
    assert.equal(await p.getByRole('button', { name: 'Tentar de novo' }).getAttribute('data-controle'), 'tentarDeNovo');
    recusar = false;
    await Promise.all([p.waitForEvent('load'), p.getByRole('button', { name: 'Tentar de novo' }).click()]);
    await p.evaluate(() => window.promessas.pronto);
    assert.equal(await p.locator('#carregando').isHidden(), true);
    await sortear(p, 'tema_amorDeus');
    assert.deepEqual(p.erros, []);
  } finally {
    await ctx.close();
  }
});

test('with scripts turned off the page says, in Portuguese, that they are needed', async () => {
  const ctx = await nav.navegador.newContext({ ...TELEFONE, locale: 'pt-BR', javaScriptEnabled: false });
  try {
    const p = await ctx.newPage();
    await p.goto(nav.base);
    const aviso = p.locator('.sem-script');
    assert.equal(await aviso.isVisible(), true);
    assert.equal(await aviso.innerText(), 'Para usar o Promessas, ative o JavaScript no navegador.');
  } finally {
    await ctx.close();
  }
});

test('a menu in the page that the scene does not sign is checked against the scene, and rebuilt where it differs', async () => {
  // [what the page arrives with, whether its buttons are the ones kept]
  const casos = [
    ['an unknown signature over the right menu', (h) => h.replace(/data-pronto="[0-9a-f]+"/, 'data-pronto="0000000000000000"'), true],
    // As a page from a build whose catalogue differed would arrive: another count, another signature.
    ['a stale count', (h) => h.replace(/data-pronto="[0-9a-f]+"/, 'data-pronto="0000000000000000"')
      .replace(/(data-objeto="tema_amorDeus"><span>Amor de Deus<\/span><span class="qtd">)13</, '$199<'), false],
  ];
  for (const [nome, mudar, mantido] of casos) {
    const ctx = await nav.navegador.newContext({ ...TELEFONE, locale: 'pt-BR' });
    try {
      const p = await paginaObservada(ctx);
      const erros = p.erros;
      await p.route((u) => new URL(u).pathname === new URL(nav.base).pathname, async (rota) => {
        const r = await rota.fetch();
        const html = await r.text();
        const novo = mudar(html);
        assert.notEqual(novo, html, nome);
        await rota.fulfill({ response: r, body: novo });
      });
      await p.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
        document.querySelector('[data-objeto="tema_amor"]').marcado = true;
      }));
      await p.goto(nav.base);
      await p.evaluate(() => window.promessas.pronto);
      assert.equal(await p.locator('#grupos [data-objeto^="tema_"]').count(), 71, nome);
      assert.equal(await p.locator('[data-objeto="tema_amorDeus"] .qtd').innerText(), '13', nome);
      assert.equal(await botao(p, 'tema_amor').evaluate((b) => b.marcado === true), mantido, nome);
      await sortear(p, 'tema_amorDeus');
      assert.deepEqual(erros, [], nome);
    } finally {
      await ctx.close();
    }
  }
});

test('without its warm-up worker the page compiles and starts the module itself', async () => {
  for (const falha of ['sem-arquivo', 'sem-worker']) {
    const ctx = await nav.navegador.newContext({ ...TELEFONE, locale: 'pt-BR' });
    try {
      if (falha === 'sem-worker') await ctx.addInitScript(() => { delete window.Worker; });
      else await ctx.route(/\/calor\.js$/, (rota) => rota.fulfill({ status: 404, contentType: 'text/plain', body: '404' }));
      const p = await paginaObservada(ctx, /404/);
      const erros = p.erros;
      await p.goto(nav.base);
      await Promise.race([p.evaluate(() => window.promessas.pronto),
        new Promise((_, rej) => setTimeout(() => rej(new Error(`${falha}: the app never became interactive`)), 15000))]);
      assert.equal((await vista(p)).screen, 'menu', falha);
      await sortear(p, 'tema_amorDeus');
      assert.deepEqual(erros, [], falha);
    } finally {
      await ctx.close();
    }
  }
});

test("the module's file system answers as before where the site's loader avoids thrown errors", async () => {
  await contexto(TELEFONE, async (p) => {
    // A second instance of the module beside the app's, with a file system of its own.
    const r = await p.evaluate(async () => {
      const m = await PromessasModulo({ print() {}, printErr() {} });
      const FS = m.FS;
      const erro = (f) => { try { f(); return 'ok'; } catch (e) { return e.errno ?? String(e); } };
      const ler = (c) => FS.readFile(c, { encoding: 'utf8' });
      const r = {};
      FS.mkdir('/t');
      r.pastaDeNovo = erro(() => FS.mkdir('/t'));
      FS.writeFile('/t/a', 'um');
      r.criarSoNovo = erro(() => FS.open('/t/a', 1 | 64 | 128));  // O_WRONLY | O_CREAT | O_EXCL
      r.lerAusente = erro(() => FS.open('/t/nada', 'r'));
      r.statAusente = erro(() => FS.stat('/t/nada'));
      FS.close(FS.open('/t/b', 'w'));
      r.criado = FS.isFile(FS.stat('/t/b').mode);
      FS.rename('/t/a', '/t/novo');
      r.renomeado = [ler('/t/novo'), erro(() => FS.stat('/t/a'))];
      FS.writeFile('/t/c', 'dois');
      FS.rename('/t/novo', '/t/c');
      r.substituido = [ler('/t/c'), erro(() => FS.stat('/t/novo'))];
      FS.symlink('/t/c', '/t/l');
      r.ligacaoDeNovo = erro(() => FS.symlink('/t/c', '/t/l'));
      r.pelaLigacao = ler('/t/l');
      r.pastas = FS.readdir('/t').sort();
      return r;
    });
    assert.deepEqual(r, {
      pastaDeNovo: 20, criarSoNovo: 20, lerAusente: 44, statAusente: 44, criado: true,
      renomeado: ['um', 44], substituido: ['um', 44], ligacaoDeNovo: 20, pelaLigacao: 'um',
      pastas: ['.', '..', 'b', 'c', 'l'],
    });
  });
});

// The middle of `sel`'s box, in the page.
const meio = (p, sel) => p.locator(sel).first().evaluate((e) => { const r = e.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; });

test("a tap outside the pictures' or fonts' sheet, or beside the share sheet's box, closes it and presses nothing under it; so does Escape", async () => {
  await contexto(TELEFONE, async (p) => {
    await sortear(p, 'tema_amorDeus');
    const casos = [
      // [opened by, its screen, where the tap lands, how it is closed]
      ['btnPersonalizarFundos', 'backgrounds', '[data-objeto="btnVoltar"]', 'toque'],
      ['btnPersonalizarFontes', 'fonts', '#cartao', 'toque'],
      ['btnCompartilhar', 'sheet', null, 'toque'],
      ['btnPersonalizarFundos', 'backgrounds', null, 'Escape'],
      ['btnPersonalizarFontes', 'fonts', null, 'Escape'],
      ['btnCompartilhar', 'sheet', null, 'Escape'],
    ];
    for (const [abrir, tela, onde, como] of casos) {
      await tocar(p, abrir);
      await esperarVista(p, (v) => v.screen === tela, 8000);
      await p.waitForTimeout(100);
      if (como === 'Escape') await p.keyboard.press('Escape');
      else {
        // Beside the share sheet's box: the dark backdrop just above it.
        const { x, y } = onde ? await meio(p, onde)
          : await p.locator('#folha .caixa-dialogo').evaluate((e) => ({ x: innerWidth / 2, y: e.getBoundingClientRect().top / 2 }));
        await p.touchscreen.tap(x, y);
      }
      // Closed onto the card, not onto the menu a tap on Voltar would have opened.
      await esperarVista(p, (v) => v.screen === 'card', 8000);
      await p.waitForTimeout(300);
      assert.equal((await vista(p)).screen, 'card', `${tela} closed by ${como}`);
      assert.equal(await p.locator('#personalizar').isHidden(), true);
      assert.equal(await p.locator('#folha').isHidden(), true);
    }
    // A tap inside the sheet does not close it.
    await tocar(p, 'btnPersonalizarFundos');
    await esperarVista(p, (v) => v.screen === 'backgrounds');
    const titulo = await meio(p, '#personalizar-titulo');
    await p.touchscreen.tap(titulo.x, titulo.y);
    await p.waitForTimeout(300);
    assert.equal((await vista(p)).screen, 'backgrounds');
  }, { partilha: 'texto' });
});

// Where the card shows, in view and not under anything (its middle and corners 8 px in).
function cartaoAVista(p) {
  return p.locator('#cartao').evaluate((c) => {
    const r = c.getBoundingClientRect();
    const pontos = [[r.left + r.width / 2, r.top + r.height / 2], [r.left + 8, r.top + 8], [r.right - 8, r.top + 8],
      [r.left + 8, r.bottom - 8], [r.right - 8, r.bottom - 8]];
    return pontos.filter(([x, y]) => !(x >= 0 && y >= 0 && x < innerWidth && y < innerHeight && c.contains(document.elementFromPoint(x, y))))
      .map(([x, y]) => `${Math.round(x)},${Math.round(y)}`);
  });
}
// The card's texts that run out of the card's padding.
function textoCortado(p) {
  return p.locator('#cartao').evaluate((c) => {
    const cs = getComputedStyle(c), r = c.getBoundingClientRect();
    const dentro = { top: r.top + parseFloat(cs.paddingTop), bottom: r.bottom - parseFloat(cs.paddingBottom) };
    return [...c.querySelectorAll('.passagem, .referencia')].filter((e) => {
      const q = e.getBoundingClientRect();
      return q.top < dentro.top - 0.5 || q.bottom > dentro.bottom + 0.5 || e.scrollWidth > e.clientWidth + 1;
    }).map((e) => e.className);
  });
}

// Where two parts of the page overlap, as their boxes show it (none is null); the card and the
// pictures' and fonts' sheet unless told.
function sobrepostos(p, a = '#cartao', b = '#personalizar') {
  return p.evaluate(([a, b]) => {
    const c = document.querySelector(a).getBoundingClientRect(), f = document.querySelector(b).getBoundingClientRect();
    const l = Math.max(c.left, f.left), r = Math.min(c.right, f.right), t = Math.max(c.top, f.top), d = Math.min(c.bottom, f.bottom);
    return r > l + 0.5 && d > t + 0.5 ? { [a]: [c.top, c.bottom], [b]: [f.top, f.bottom] } : null;
  }, [a, b]);
}

test("upright the card shrinks above the pictures' and fonts' sheet; on a landscape phone and a page zoomed to 200% the sheet is beside it: the card stays in sight with its text fitted", async () => {
  const casos = [
    { ...TELEFONE, viewport: { width: 412, height: 915 } }, { ...TELEFONE, viewport: { width: 360, height: 640 } },
    { ...TELEFONE, viewport: { width: 320, height: 568 }, deviceScaleFactor: 2 },
    { ...TELEFONE, viewport: { width: 915, height: 412 } }, { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 },
  ];
  for (const t of casos) {
    const tamanho = `${t.viewport.width}x${t.viewport.height}`;
    await contexto(t, async (p) => {
      await sortear(p, 'tema_amorDeus');
      for (const [abrir, tela, escolha] of [['btnPersonalizarFundos', 'backgrounds', 'fundo'], ['btnPersonalizarFontes', 'fonts', 'fonte']]) {
        await tocar(p, abrir);
        await esperarVista(p, (v) => v.screen === tela);
        await p.locator(`[data-objeto="${escolha}"][data-indice="5"]`).click();
        await esperarVista(p, (v) => (tela === 'fonts' ? v.card.fontIndex : v.card.background.choice) === 5);
        await p.waitForTimeout(300);
        assert.deepEqual(await cartaoAVista(p), [], `the card in sight beside the ${tela} sheet at ${tamanho}`);
        assert.equal(await sobrepostos(p), null, `the card clear of the ${tela} sheet at ${tamanho}`);
        assert.deepEqual(await textoCortado(p), [], `the card's text fitted at ${tamanho}`);
        assert.equal(await p.evaluate(() => document.documentElement.scrollWidth > innerWidth), false);
        await p.keyboard.press('Escape');
        await esperarVista(p, (v) => v.screen === 'card');
        assert.deepEqual(await textoCortado(p), [], `the card's text fitted again once the sheet is closed at ${tamanho}`);
      }
    });
  }
});

test("a card's text takes the largest size that fits, also in a font whose accents reach above its lines, not the least size", async () => {
  await contexto(TELEFONE, async (p) => {
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnPersonalizarFontes');
    await esperarVista(p, (v) => v.screen === 'fonts');
    // The default, and two fonts whose tall accents overflow their lines.
    for (const [indice, nome] of [[111, null], [5, 'Charis SIL'], [60, 'Andika']]) {
      await p.locator(`[data-objeto="fonte"][data-indice="${indice}"]`).click();
      const v = await esperarVista(p, (x) => x.card.fontIndex === indice);
      if (nome) assert.equal(v.card.font, nome);
      await p.evaluate((i) => document.fonts.load(`16px pf${i}`), indice);
      await p.waitForTimeout(300);
      assert.deepEqual(await textoCortado(p), [], `${v.card.font}: the text is cut`);
      // A pixel larger and the text would run past its box (else it is at the largest size).
      const r = await p.locator('#cartao .texto-cartao').evaluate((t) => {
        const tam = parseFloat(t.style.fontSize), cabe = () => t.lastElementChild.getBoundingClientRect().bottom <= t.getBoundingClientRect().bottom + 0.01;
        t.style.fontSize = (tam + 1) + 'px';
        const maior = cabe();
        t.style.fontSize = tam + 'px';
        return { tam, maior };
      });
      assert.ok(r.tam >= 25.5 || !r.maior, `${v.card.font}: fitted at ${r.tam} px where a larger size fits`);
    }
  });
});

// The controls shown that cannot be reached: scrolled into view (the page's or a sheet's scroll), a
// control's middle is the control itself, not the banner or anything else over it. The sheet of
// choices covers the page's buttons by design (a tap beside it closes it): only its own count then.
function inalcancaveis(p) {
  return p.evaluate(() => {
    const fora = [], folha = document.getElementById('personalizar');
    for (const b of (folha.hidden ? document : folha).querySelectorAll('button, a[href]')) {
      if (b.getClientRects().length === 0 || b.closest('[inert]') || b.id === 'caixinha' && b.tabIndex < 0) continue;
      b.scrollIntoView({ block: 'center', inline: 'center' });
      // A link that wraps is reached on its first line.
      const r = b.getClientRects()[0];
      const em = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (!em || !b.contains(em) || b.scrollWidth > b.clientWidth + 1) fora.push(`${b.dataset.objeto || b.id} (${em?.id || em?.className})`);
    }
    return [...new Set(fora)];
  });
}

test('with text at 200% and a page zoomed to 200% and 400%, every screen reflows: no sideways scroll, nothing cut, every control reachable', async () => {
  const casos = [
    ['text 200%', { ...TELEFONE }, 32],
    ['zoom 200%', { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 }, 0],
    ['zoom 400%', { viewport: { width: 320, height: 200 }, deviceScaleFactor: 4 }, 0],
  ];
  for (const [nome, opcoes, letra] of casos) {
    await contexto(opcoes, async (p, ctx) => {
      if (letra) {
        // The browser's own text size setting, as a user sets it.
        await (await ctx.newCDPSession(p)).send('Page.setFontSizes', { fontSizes: { standard: letra, fixed: letra } });
        assert.equal(await p.evaluate(() => getComputedStyle(document.body).fontSize), `${letra}px`, 'the page follows the text size');
      }
      const telas = todasAsTelas(p);
      for (const [tela, ir] of telas) {
        if (ir) await ir();
        await esperarVista(p, (v) => v.screen === tela, 8000);
        await p.waitForTimeout(150);
        assert.equal(await p.evaluate(() => document.documentElement.scrollWidth > innerWidth), false, `${nome}: sideways scroll on ${tela}`);
        if (tela === 'card') assert.deepEqual(await textoCortado(p), [], `${nome}: the card's text is cut`);
        assert.deepEqual(await inalcancaveis(p), [], `${nome}: out of reach on ${tela}`);
      }
    }, { partilha: 'texto' });
  }
});

test('with less motion the card fades in without moving, its buttons coming when the clock says; high contrast keeps every control outlined', async () => {
  await contexto({ ...TELEFONE, reducedMotion: 'reduce' }, async (p) => {
    await tocar(p, 'tema_aleatorio');
    await esperarVista(p, (v) => v.screen === 'box');
    const t0 = Date.now();
    await tocar(p, 'caixinha');
    const movimento = await p.locator('#cartao').evaluate((c) => c.getAnimations().flatMap((a) => a.effect.getKeyframes())
      .filter((k) => k.transform && k.transform !== 'none').length);
    assert.equal(movimento, 0, 'the reveal moves nothing');
    await esperarVista(p, (v) => v.controls.includes('btnSalvar'), 5000);
    const ms = Date.now() - t0;
    assert.ok(ms >= 900 && ms < 2500, `the buttons came after ${ms} ms`);
    await p.locator('#cartao').evaluate((c) => Promise.all(c.getAnimations().map((a) => a.finished)));
    assert.equal(await p.locator('#cartao').evaluate((c) => getComputedStyle(c).opacity), '1');
  });
  await contexto({ ...TELEFONE, forcedColors: 'active' }, async (p) => {
    await sortear(p, 'tema_amorDeus');
    await tocar(p, 'btnPersonalizarFundos');
    await esperarVista(p, (v) => v.screen === 'backgrounds');
    await p.locator('[data-objeto="fundo"][data-indice="3"]').click();
    await esperarVista(p, (v) => v.card.background.choice === 3);
    const r = await p.evaluate(() => {
      const borda = (e) => { const c = getComputedStyle(e); return c.borderTopStyle === 'solid' && parseFloat(c.borderTopWidth) >= 1 ? c.borderTopColor : null; };
      const shown = [...document.querySelectorAll('button')].filter((b) => b.getClientRects().length > 0 && b.id !== 'caixinha');
      const escolhas = shown.filter((b) => b.matches('.escolha'));
      const usada = escolhas.find((b) => b.getAttribute('aria-pressed') === 'true');
      return { semBorda: shown.filter((b) => !borda(b)).map((b) => b.dataset.objeto || b.id),
        usada: borda(usada), outras: [...new Set(escolhas.filter((b) => b !== usada).map(borda))] };
    });
    assert.deepEqual(r.semBorda, [], 'every control has an outline of its own');
    assert.equal(r.outras.length, 1);
    assert.notEqual(r.usada, r.outras[0], 'the choice in use is marked apart');
    await p.keyboard.press('Tab');
    const anel = await p.evaluate(() => { const c = getComputedStyle(document.activeElement); return [c.outlineStyle, parseFloat(c.outlineWidth)]; });
    assert.deepEqual(anel, ['solid', 3], 'the focus ring shows');
  });
});

// The controls a notice in view hides: those it lies over where nothing else (the banner, the sheet)
// already covers them.
function sobAviso(p) {
  return p.evaluate(() => {
    const a = document.getElementById('aviso'), q = a.getBoundingClientRect();
    if (getComputedStyle(a).opacity === '0') return ['no notice'];
    return [...document.querySelectorAll('button, a[href]')].filter((b) => b.getClientRects().length > 0 && !b.closest('[inert]')).filter((b) => {
      const r = b.getBoundingClientRect();
      const l = Math.max(r.left, q.left), d = Math.min(r.right, q.right), t = Math.max(r.top, q.top), f = Math.min(r.bottom, q.bottom);
      if (d <= l || f <= t) return false;
      const em = document.elementFromPoint((l + d) / 2, (t + f) / 2);
      return em && b.contains(em);
    }).map((b) => b.dataset.objeto || b.id);
  });
}

test('a notice hides no control: on the card, above the pictures\' sheet, on the list, on small phones and in landscape', async () => {
  for (const viewport of [{ width: 320, height: 568 }, { width: 412, height: 915 }, { width: 915, height: 412 }]) {
    const tamanho = `${viewport.width}x${viewport.height}`;
    await contexto({ ...TELEFONE, viewport, deviceScaleFactor: 2 }, async (p) => {
      const aviso = (texto) => p.waitForFunction((t) => document.getElementById('aviso').textContent === t &&
        getComputedStyle(document.getElementById('aviso')).opacity === '1', texto);
      await sortear(p, 'tema_amorDeus');
      await botao(p, 'btnSalvar').tap();
      await aviso('Promessa salva');
      assert.deepEqual(await sobAviso(p), [], `card at ${tamanho}`);
      await botao(p, 'btnPersonalizarFundos').tap();
      await esperarVista(p, (v) => v.screen === 'backgrounds');
      await p.locator('[data-objeto="fundo"][data-indice="2"]').tap();
      await aviso('Estilo aplicado');
      assert.deepEqual(await sobAviso(p), [], `pictures' sheet at ${tamanho}`);
      assert.equal(await sobrepostos(p, '#aviso', '#cartao'), null, `the card being styled clear of the notice at ${tamanho}`);
      await p.keyboard.press('Escape');
      await botao(p, 'btnLista').tap();
      await esperarVista(p, (v) => v.screen === 'list');
      await botao(p, 'btnExportar').tap();
      await aviso('Lista exportada');
      assert.deepEqual(await sobAviso(p), [], `list at ${tamanho}`);
      // The share sheet's download, told while the sheet is up (on its side it reaches the screen's foot).
      await botao(p, 'btnVoltarListaSalvar').tap();
      await esperarVista(p, (v) => v.screen === 'card');
      await botao(p, 'btnCompartilhar').tap();
      await esperarVista(p, (v) => v.screen === 'sheet', 8000);
      await Promise.all([p.waitForEvent('download'), p.locator('#folha-baixar').tap()]);
      await aviso('Baixando a imagem Promessa.png');
      assert.deepEqual(await sobAviso(p), [], `share sheet at ${tamanho}`);
    }, { partilha: 'texto' });
  }
});

test("in high contrast the card's buttons keep their outlines and the places they have in normal colours, in two rows from 360 px", async () => {
  // Each shown control's box on the card, Salvar still there and once it has gone.
  const caixas = async (p) => p.evaluate(() => Object.fromEntries([...document.querySelectorAll('.menu-inferior .botao, [data-objeto="btnVoltar"]')]
    .filter((b) => b.getClientRects().length > 0).map((b) => {
      const r = b.getBoundingClientRect();
      return [b.dataset.objeto, [r.left, r.top, r.width, r.height].map(Math.round).join(' ')];
    })));
  const linhas = (c) => new Set(Object.entries(c).filter(([n]) => n !== 'btnVoltar').map(([, q]) => q.split(' ')[1])).size;
  for (const viewport of [{ width: 360, height: 640 }, { width: 412, height: 915 }]) {
    const tamanho = `${viewport.width}x${viewport.height}`;
    const medidas = {};
    for (const cores of ['none', 'active']) {
      await contexto({ ...TELEFONE, viewport, forcedColors: cores }, async (p) => {
        await sortear(p, 'tema_amorDeus');
        const antes = await caixas(p);
        if (cores === 'active') {
          const sem = await p.locator('.menu-inferior .botao:not([hidden])').evaluateAll((bs) => bs.filter((b) => getComputedStyle(b).borderTopStyle !== 'solid').length);
          assert.equal(sem, 0, `every button outlined at ${tamanho}`);
        }
        await tocar(p, 'btnSalvar');
        await esperarVista(p, (v) => !v.controls.includes('btnSalvar'));
        medidas[cores] = [antes, await caixas(p)];
      });
    }
    assert.deepEqual(medidas.active, medidas.none, `the same places in both colours at ${tamanho}`);
    for (const c of medidas.active) assert.ok(linhas(c) <= 2, `${linhas(c)} rows of buttons at ${tamanho}: ${JSON.stringify(c)}`);
  }
});

test("with a notch's insets every fixed part stays inside the safe area, upright and on its side", async () => {
  const casos = [
    [{ width: 390, height: 844 }, { top: 47, bottom: 34, left: 0, right: 0 }],
    [{ width: 844, height: 390 }, { top: 0, bottom: 21, left: 47, right: 47 }],
  ];
  for (const [viewport, insets] of casos) {
    await contexto({ ...TELEFONE, viewport }, async (p, ctx) => {
      await (await ctx.newCDPSession(p)).send('Emulation.setSafeAreaInsetsOverride', { insets });
      const tamanho = `${viewport.width}x${viewport.height}`;
      // The parts of `sel` shown that cross into an inset.
      const invadem = (sel) => p.evaluate(([sel, i]) => [...document.querySelectorAll(sel)].filter((e) => e.getClientRects().length > 0).filter((e) => {
        const r = e.getBoundingClientRect();
        return r.top < i.top - 0.5 || r.left < i.left - 0.5 || r.right > innerWidth - i.right + 0.5 || r.bottom > innerHeight - i.bottom + 0.5;
      }).map((e) => e.dataset.objeto || e.id || e.className), [sel, insets]);
      assert.deepEqual(await invadem('.topo, .selo'), [], `menu at ${tamanho}`);
      await sortear(p, 'tema_amorDeus');
      assert.deepEqual(await invadem('[data-objeto="btnVoltar"], .cartao'), [], `card at ${tamanho}`);
      await tocar(p, 'btnPersonalizarFundos');
      await esperarVista(p, (v) => v.screen === 'backgrounds');
      assert.deepEqual(await invadem('#personalizar-fechar, #personalizar-titulo'), [], `sheet at ${tamanho}`);
      await p.locator('#personalizar').evaluate((f) => { f.scrollTop = f.scrollHeight; });
      assert.deepEqual(await invadem('#lista-fundos .escolha:last-child'), [], `the last picture at ${tamanho}`);
      await p.keyboard.press('Escape');
      await esperarVista(p, (v) => v.screen === 'card');
      await tocar(p, 'btnVoltar');
      await tocar(p, 'btnSobre');
      await esperarVista(p, (v) => v.screen === 'about');
      assert.deepEqual(await invadem('#tela-sobre .caixa-dialogo'), [], `Sobre at ${tamanho}`);
    });
  }
});

test('a tap on Salvar far down the page leaves the page where it is and hands the focus on', async () => {
  await contexto({ ...TELEFONE, viewport: { width: 360, height: 400 } }, async (p) => {
    await sortear(p, 'tema_amorDeus');
    const salvar = botao(p, 'btnSalvar');
    // The page scrolled down to Salvar, above the banner (where the tap goes straight to it), and with
    // room left to scroll once Salvar has gone and the buttons take a row less.
    await p.evaluate(() => window.scrollTo(0, 100));
    const rolagem = await p.evaluate(() => scrollY);
    assert.equal(rolagem, 100, 'the page is scrolled');
    assert.ok(await salvar.evaluate((b) => b.getBoundingClientRect().bottom < document.getElementById('banner').getBoundingClientRect().top),
      'Salvar is in view');
    await salvar.tap();
    await esperarVista(p, (v) => v.notice.text === 'Promessa salva' && !v.controls.includes('btnSalvar'));
    await p.waitForTimeout(200);
    assert.equal(await p.evaluate(() => scrollY), rolagem, 'the page did not move');
    assert.equal(await p.evaluate(() => document.activeElement.dataset.objeto), 'btnLista');
  });
});
