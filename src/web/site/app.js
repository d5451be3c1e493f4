//# allFunctionsCalledOnLoad
// The page: lays out what the presentation layer's view says and sends the user's input back.
// Storage (IndexedDB), the share picture (canvas), the invitation and the installable shell are
// the browser's side; every decision about what is shown and what a tap does is the core's.
'use strict';
(() => {
  // The module's file system is laid out as a desktop install: the program in /promessas/bin,
  // its content folder (where the pictures' paths point) in /promessas/share/promessas.
  const DADOS = '/dados', CONTEUDO = '/promessas/share/promessas';
  const NAO_GUARDAR = new Set(['Screenshot.png']);  // the share picture is made again at every share
  const CH = { tela: 1, controles: 2, cartao: 4, tema: 8, linhas: 16, contador: 32, escolhas: 64, banner: 128, aviso: 256,
    partilha: 512, folha: 1024, fundoTela: 2048, temas: 4096, notaLista: 8192, tudo: 16383 };

  const $ = (sel, el = document) => el.querySelector(sel);
  const $$ = (sel, el = document) => Array.from(el.querySelectorAll(sel));
  let modulo, app, fontesIndice = [], zonaTexto = null;
  const estado = {};
  // The page's head made the promise, so that it is there before this script has loaded.
  let prontoResolver, prontoRejeitar, pronto;
  if (window.promessasInicio) {
    ({ res: prontoResolver, rej: prontoRejeitar } = window.promessasInicio);
    pronto = window.promessas.pronto;
  } else pronto = new Promise((res, rej) => { prontoResolver = res; prontoRejeitar = rej; });

  // ---- storage: one IndexedDB object store of whole files, one transaction per write ----
  // The page's head opened the database and read the stored files (window.promessasBanco,
  // window.promessasArquivos).
  const gravados = new Map();  // name -> "mtime:size" of what IndexedDB holds
  // Storage the browser denies (or whose files could not be read: a write would put an empty list
  // over the stored one) is not written this session; the app runs on, and says its saves are not kept.
  // Likewise while the app is open in another tab: each tab holds the list it read at its start, and
  // this one's writes would put its list over what the other saved.
  let semArmazenamento = '';
  const AVISO_SEM_ARMAZENAMENTO = 'O navegador não deixou o app guardar dados: as promessas salvas se perdem ao fechar a página.';
  const AVISO_OUTRA_ABA = 'O Promessas já está aberto em outra aba: o que mudar aqui não será guardado. Use a outra aba, ou feche-a e recarregue esta.';
  // The first tab holds the lock until it closes.
  const abaUnica = new Promise((res) => {
    if (!navigator.locks) { res(true); return; }
    navigator.locks.request('promessas-dados', { ifAvailable: true }, (trava) => { res(!!trava); return trava ? new Promise(() => {}) : undefined; })
      .catch(() => res(true));
  });
  // The database once open: a write then starts in the task of the change that made it, so a
  // page closed right after a save has already handed it over (IndexedDB keeps the writes of
  // one store in the order they started).
  let banco = null;
  window.promessasBanco.then((b) => { banco = b; }, () => {});
  // A file's bytes for a write. Handed straight to a put that runs now, the file system's own array
  // when it is the file's bytes exactly (a file written in one go, as the core writes its files):
  // the put copies them as it is called, and a long list's file is not copied once more first.
  function bytesDe(caminho, agora) {
    const no = agora ? modulo.FS.lookupPath(caminho).node : null, c = no && no.contents;
    // The file system keeps a file written in one go as the writer's bytes (signed ones).
    if (ArrayBuffer.isView(c) && c.BYTES_PER_ELEMENT === 1 && c.byteOffset === 0 && c.byteLength === c.buffer.byteLength &&
        no.usedBytes === c.length) return new Uint8Array(c.buffer);
    return modulo.FS.readFile(caminho);
  }
  // Mirrors the data folder's files into IndexedDB: every changed file and every removal in one
  // transaction, so a write lands whole or not at all.
  function sincronizar() {
    const FS = modulo.FS, agora = new Map();
    for (const nome of FS.readdir(DADOS)) {
      if (nome === '.' || nome === '..' || NAO_GUARDAR.has(nome)) continue;
      const st = FS.stat(DADOS + '/' + nome);
      if (FS.isFile(st.mode)) agora.set(nome, st.mtime.getTime() + ':' + st.size);
    }
    const mudar = [], remover = [];
    for (const [n, m] of agora) if (gravados.get(n) !== m) mudar.push([n, m]);
    for (const n of gravados.keys()) if (!agora.has(n)) remover.push(n);
    if (!mudar.length && !remover.length) return;
    if (semArmazenamento) {
      for (const [n, m] of mudar) gravados.set(n, m);
      for (const n of remover) gravados.delete(n);
      if ([...mudar.map(([n]) => n), ...remover].includes('Promessas.txt')) avisar(semArmazenamento);
      return;
    }
    const dados = mudar.map(([n]) => [n, bytesDe(DADOS + '/' + n, !!banco)]);
    for (const [n, m] of mudar) gravados.set(n, m);
    for (const n of remover) gravados.delete(n);
    // The start does not wait for the database to be open when it is new (see index.html). A write
    // that fails (or cannot start: a closed database throws) is told to the user and tried again
    // with the next change; later writes do not wait for it.
    const escrever = (b) => new Promise((res, rej) => {
      const t = b.transaction('arquivos', 'readwrite'), s = t.objectStore('arquivos');
      for (const [n, d] of dados) s.put(d, n);
      for (const n of remover) s.delete(n);
      t.oncomplete = () => res();
      t.onerror = t.onabort = () => rej(t.error);
      t.commit?.();
    });
    (banco ? escrever(banco) : window.promessasBanco.then(escrever)).catch((e) => {
      console.warn('promessas: a write to the browser storage failed', e);
      for (const [n] of mudar) gravados.delete(n);
      for (const n of remover) gravados.set(n, '');
      avisar(e && e.name === 'QuotaExceededError'
        ? 'O armazenamento do navegador está cheio: libere espaço, e o app tentará gravar de novo na próxima mudança.'
        : 'Não foi possível gravar no navegador. O app tentará de novo na próxima mudança.');
    });
  }

  // ---- text: plain text everywhere; a passage renders only its bold tags and line breaks ----
  // Bold pairs may nest ("<b><b>SENHOR</b></b>"): text is bold while any pair is open, and a
  // closing tag with none open is ignored.
  function textoPassagem(el, texto) {
    el.replaceChildren();
    let abertos = 0;
    for (const parte of String(texto).split(/(<b>|<\/b>|\n)/)) {
      if (parte === '<b>') abertos++;
      else if (parte === '</b>') abertos = Math.max(0, abertos - 1);
      else if (parte === '\n') el.appendChild(document.createElement('br'));
      else if (parte) {
        const no = document.createTextNode(parte);
        if (abertos > 0) { const b = document.createElement('b'); b.appendChild(no); el.appendChild(b); } else el.appendChild(no);
      }
    }
  }
  const rgba = (c) => c ? `rgba(${c[0]},${c[1]},${c[2]},${(c[3] ?? 255) / 255})` : '';
  const url = (caminho) => !caminho ? '' : caminho.startsWith(CONTEUDO + '/') ? 'conteudo/' + caminho.slice(CONTEUDO.length + 1)
    : caminho.replace(/^\/+/, '');

  // ---- fonts: each file fetched only when a text first needs it ----
  const fontesCarregadas = new Map();
  function familia(i) { return `pf${i}`; }
  function carregarFonte(i) {
    if (i < 0 || i >= fontesIndice.length) return Promise.resolve();
    if (!fontesCarregadas.has(i)) {
      const f = fontesIndice[i];
      const face = new FontFace(familia(i), `url(fontes/${encodeURIComponent(f.arquivo)})`);
      // A file that failed (offline, a slow network given up on) is asked for again the next time.
      fontesCarregadas.set(i, face.load().then((ff) => { document.fonts.add(ff); return true; },
        () => { fontesCarregadas.delete(i); return false; }));
    }
    return fontesCarregadas.get(i);
  }
  const pilhaFonte = (i, nome) => `${i >= 0 ? familia(i) + ', ' : ''}"${String(nome || '').replace(/"/g, '')}", serif`;

  // Shrinks the text until it fits its box, as the window fits the card's labels. The box is as
  // tall as its text up to the room the card leaves it (inside the card's padding, beside the share
  // card's theme line) and hides what overflows, so the text fits when its last line ends inside
  // the box. (Not by the box's scroll height: a font whose accents reach above its lines, and the
  // rounding of a box of fractional height, made that a pixel or two over at every size, and the
  // text shrank to the least size.)
  function ajustarTexto(caixa, maximo) {
    const cabe = () => caixa.lastElementChild.getBoundingClientRect().bottom <= caixa.getBoundingClientRect().bottom + 0.01;
    let lo = 8, hi = maximo;
    caixa.style.fontSize = hi + 'px';
    if (cabe()) return;
    while (hi - lo > 0.5) {
      const m = (lo + hi) / 2;
      caixa.style.fontSize = m + 'px';
      if (cabe()) lo = m; else hi = m;
    }
    caixa.style.fontSize = lo + 'px';
  }

  const tamanhoTexto = () => (parseFloat(getComputedStyle(document.documentElement).fontSize) || 16) / 16;
  // A card whose size changes (the phone turned, the side sheet opened beside it) fits its text again.
  const ajustados = new Map();
  const redimensionar = new ResizeObserver((es) => { for (const e of es) ajustados.get(e.target)?.(); });
  function pintarCartao(el, c) {
    const bg = c.background || {};
    el.style.backgroundColor = rgba(bg.color);
    el.style.backgroundImage = bg.kind === 'picture' && bg.path ? `url("${url(bg.path)}")` : 'none';
    const p = $('.passagem', el), r = $('.referencia', el);
    textoPassagem(p, c.passage);
    r.textContent = c.reference;
    p.style.color = rgba(c.passageColor);
    r.style.color = rgba(c.referenceColor);
    const texto = $('.texto-cartao', el);
    texto.style.fontFamily = pilhaFonte(c.fontIndex, c.font);
    // 26 px at the browser's usual text size, more where the user has asked for larger text.
    const ajustar = () => ajustarTexto(texto, 26 * tamanhoTexto());
    ajustados.set(el, ajustar);
    redimensionar.observe(el);
    ajustar();
    carregarFonte(c.fontIndex).then((ok) => {
      ajustar();
      // The card on screen tells when its font's file could not come (the device may still have a
      // font of that name, so the notice does not say what the card shows); the share card is the same draw.
      if (ok === false && el.id === 'cartao') avisar(`Não foi possível baixar a fonte ${c.font}; o app tenta de novo na próxima vez que ela aparecer.`);
    });
  }

  // ---- the screens ----
  function construirMenu() {
    const grupos = $('#grupos');
    // The build wrote the menu into the page; it is kept while it says what the scene says (the
    // start removes the mark when the signatures agree, see iniciar).
    if (grupos.hasAttribute('data-pronto')) {
      grupos.removeAttribute('data-pronto');
      const temas = (estado.themes || []).filter((t) => t.object !== 'tema_aleatorio');
      const botoes = $$('button', grupos);
      if (botoes.length === temas.length && temas.every((t, i) => botoes[i].dataset.objeto === t.object &&
          botoes[i].firstChild.textContent === t.title && botoes[i].lastChild.textContent === String(t.count))) return;
    }
    grupos.replaceChildren();
    larguraTemas = -1;
    const porCor = new Map();
    for (const t of estado.themes || []) {
      if (t.object === 'tema_aleatorio') continue;
      if (!porCor.has(t.color)) {
        const sec = document.createElement('section'); sec.className = 'grupo';
        const h = document.createElement('h2'); h.className = 'g-' + t.color; h.textContent = t.group || t.color;
        const ul = document.createElement('div'); ul.className = 'temas';
        sec.append(h, ul); grupos.appendChild(sec); porCor.set(t.color, ul);
      }
      const b = document.createElement('button');
      b.type = 'button'; b.className = 'tema g-' + t.color; b.dataset.objeto = t.object;
      const nome = document.createElement('span'); nome.textContent = t.title;
      const qtd = document.createElement('span'); qtd.className = 'qtd'; qtd.textContent = t.count;
      b.append(nome, qtd);
      porCor.get(t.color).appendChild(b);
    }
  }

  // A theme's name that is one long word (Transformação on a 360 px phone) is wider than its
  // button beside the count: only that name is made smaller, until name and count fit. Measured
  // while the menu shows, again when the page's width changes.
  // Not on the start's path: the first measure waits until the menu is interactive.
  let larguraTemas = -1, medirTemas = false;
  function apertarTemas() {
    const grupos = $('#grupos');
    if (!medirTemas || $('#tela-menu').hidden || grupos.clientWidth === larguraTemas) return;
    larguraTemas = grupos.clientWidth;
    const botoes = [...grupos.querySelectorAll('.tema')];
    for (const b of botoes) if (b.firstChild.style.fontSize) b.firstChild.style.fontSize = '';
    for (const b of botoes.filter((x) => x.scrollWidth > x.clientWidth)) {
      const nome = b.firstChild;
      let tam = parseFloat(getComputedStyle(nome).fontSize);
      while (tam > 10 && b.scrollWidth > b.clientWidth) { tam -= 0.5; nome.style.fontSize = tam + 'px'; }
    }
  }

  // ---- the saved list: only the rows in view and a screen or so around it are in the page ----
  // Each row's height is kept once it has been shown (until the list's width changes), the
  // others' taken as the mean of the first ones shown; the list's padding stands for the rows not
  // built, so the page scrolls as if all were there. A short list is built whole.
  const LINHAS_TODAS = 60, TELAS_EM_VOLTA = 1.5, VAO = 8;  // VAO: the rows' gap (estilo.css .linhas)
  const lista = { n: 0, alturas: new Float64Array(0), medida: new Uint8Array(0), arvore: new Float64Array(1),
    estimativa: 150, estimada: false, largura: -1, feitas: new Map(), dados: new Map(), pedida: false };
  // A Fenwick tree over the rows' heights (each with the gap after it): the top of row i and the
  // row at a given height, in log n steps however long the list.
  function arvoreSomar(i, d) { for (i++; i < lista.arvore.length; i += i & -i) lista.arvore[i] += d; }
  function topoDa(i) { let s = 0; for (; i > 0; i -= i & -i) s += lista.arvore[i]; return s; }
  function linhaEm(y) {
    // The last row whose top is at or above y.
    let i = 0, resto = y;
    for (let passo = 1 << Math.floor(Math.log2(Math.max(1, lista.n))); passo > 0; passo >>= 1) {
      if (i + passo <= lista.n && lista.arvore[i + passo] <= resto) { i += passo; resto -= lista.arvore[i]; }
    }
    return Math.min(i, Math.max(0, lista.n - 1));
  }
  function refazerArvore() {
    const a = new Float64Array(lista.n + 1);
    for (let i = 0; i < lista.n; i++) {
      a[i + 1] += lista.alturas[i];
      const j = i + 1 + ((i + 1) & -(i + 1));
      if (j <= lista.n) a[j] += a[i + 1];
    }
    lista.arvore = a;
  }
  function desfazerLinhas() {
    for (const li of lista.feitas.values()) li.remove();
    lista.feitas.clear();
    lista.dados.clear();
  }
  // The rows changed: `mudanca` says which stretch of the old ones was replaced. The rows kept
  // keep their heights, those of the stretch are guessed from the old ones in their places (a
  // removal shifts them by one), and the row at the top of the view stays there on the screen.
  function mudarLinhas(n, mudanca) {
    const velho = lista.n, ul = $('#linhas');
    const cabe = mudanca && velho - mudanca.removed + mudanca.inserted === n && lista.alturas.length === velho;
    if (cabe && !mudanca.removed && !mudanca.inserted) return;
    const vista = -ul.getBoundingClientRect().top;
    const ancora = !$('#tela-lista').hidden && velho > 0 && n > 0 && vista > 0 ? linhaEm(vista) : -1;
    const desvio = ancora >= 0 ? vista - topoDa(ancora) : 0;
    const alturas = new Float64Array(n).fill(lista.estimativa + VAO), medida = new Uint8Array(n);
    alturas.set(lista.alturas.subarray(0, Math.min(n, velho)));
    if (cabe) {
      const { first, removed, inserted } = mudanca;
      alturas.set(lista.alturas.subarray(first + removed), first + inserted);
      medida.set(lista.medida.subarray(0, first));
      medida.set(lista.medida.subarray(first + removed), first + inserted);
    }
    Object.assign(lista, { n, alturas, medida });
    refazerArvore();
    desfazerLinhas();
    // The whole list stands as padding until pintarLista builds the rows in view.
    ul.style.paddingTop = '0px';
    ul.style.paddingBottom = topoDa(n) + 'px';
    if (ancora >= 0) {
      const depois = cabe && ancora >= mudanca.first + mudanca.removed ? ancora - mudanca.removed + mudanca.inserted : ancora;
      window.scrollBy(0, topoDa(Math.min(depois, n - 1)) + desvio - vista);
    }
  }
  function novaLinha(r) {
    const li = document.createElement('li');
    li.className = 'linha'; li.dataset.objeto = 'linha'; li.dataset.indice = r.index;
    // The row's look from the module, the window's: muted group colours, readable texts.
    const a = r.look;
    li.style.background = rgba(a.fill);
    li.style.borderLeftColor = rgba(a.edge);
    const p = document.createElement('p'); p.className = 'passagem'; p.dataset.objeto = 'linha_passagem'; textoPassagem(p, r.passage);
    p.style.color = rgba(a.passage);
    const ref = document.createElement('p'); ref.className = 'referencia'; ref.dataset.objeto = 'linha_versiculo'; ref.textContent = r.reference;
    ref.style.color = rgba(a.reference);
    const d = document.createElement('p'); d.className = 'data'; d.textContent = r.date; d.style.color = rgba(a.date);
    const bs = document.createElement('div'); bs.className = 'botoes';
    const c = document.createElement('button'); c.type = 'button'; c.className = 'botao'; c.dataset.objeto = 'compartilharLinha';
    c.textContent = 'Compartilhar'; c.setAttribute('aria-label', 'Compartilhar ' + r.reference);
    const x = document.createElement('button'); x.type = 'button'; x.className = 'botao'; x.dataset.objeto = 'removerLinha';
    x.textContent = 'Remover'; x.setAttribute('aria-label', 'Remover ' + r.reference);
    bs.append(c, x); li.append(p, ref, d, bs);
    return li;
  }
  // Builds the rows around the view and drops the others; the row at the top of the view stays
  // where it is on the screen when rows above it turn out taller or shorter than guessed.
  function pintarLista() {
    lista.pedida = false;
    const ul = $('#linhas');
    $('#lista-vazia').hidden = lista.n > 0;
    if ($('#tela-lista').hidden) return;
    ul.style.overflowAnchor = 'none';  // the page keeps its place itself (below)
    if (ul.clientWidth !== lista.largura) {
      lista.largura = ul.clientWidth;
      lista.alturas.fill(lista.estimativa + VAO); lista.medida.fill(0);
      refazerArvore();
    }
    for (let volta = 0; volta < 3; volta++) {
      const vista = -ul.getBoundingClientRect().top, tela = innerHeight;
      let de = 0, ate = lista.n;
      if (lista.n > LINHAS_TODAS) {
        de = linhaEm(vista - TELAS_EM_VOLTA * tela);
        ate = Math.min(lista.n, linhaEm(vista + tela + TELAS_EM_VOLTA * tela) + 1);
      }
      const ancora = vista > 0 && lista.n ? linhaEm(vista) : -1, antes = ancora >= 0 ? topoDa(ancora) : 0;
      for (const [i, li] of lista.feitas) if (i < de || i >= ate) { li.remove(); lista.feitas.delete(i); lista.dados.delete(i); }
      // What is missing is read from the module in one stretch.
      let falta = de;
      while (falta < ate && lista.dados.has(falta)) falta++;
      let ultima = ate;
      while (ultima > falta && lista.dados.has(ultima - 1)) ultima--;
      if (falta < ultima) JSON.parse(app.linhas(falta, ultima - falta)).forEach((r, k) => lista.dados.set(falta + k, r));
      let seguinte = null;
      for (let i = ate - 1; i >= de; i--) {
        let li = lista.feitas.get(i);
        if (!li) {
          const r = lista.dados.get(i);
          if (!r) continue;
          li = novaLinha(r);
          for (const b of li.querySelectorAll('button')) b.hidden = false;
          ul.insertBefore(li, seguinte);
          lista.feitas.set(i, li);
        }
        seguinte = li;
      }
      // Measured all at once, after every row is in.
      let medidas = 0, soma = 0;
      for (const [i, li] of lista.feitas) {
        const h = li.offsetHeight + VAO;
        if (!lista.medida[i]) { lista.medida[i] = 1; medidas++; soma += h - VAO; }
        if (h !== lista.alturas[i]) { arvoreSomar(i, h - lista.alturas[i]); lista.alturas[i] = h; }
      }
      if (!lista.estimada && medidas) {
        // The first rows shown give the guess for the others.
        lista.estimada = true;
        lista.estimativa = soma / medidas;
        for (let i = 0; i < lista.n; i++) if (!lista.medida[i]) lista.alturas[i] = lista.estimativa + VAO;
        refazerArvore();
      }
      ul.style.paddingTop = topoDa(de) + 'px';
      ul.style.paddingBottom = (topoDa(lista.n) - topoDa(ate)) + 'px';
      const desvio = ancora >= 0 ? topoDa(ancora) - antes : 0;
      if (Math.abs(desvio) < 1) break;
      window.scrollBy(0, desvio);
    }
  }
  function pedirPintura() {
    if (lista.pedida || $('#tela-lista').hidden) return;
    lista.pedida = true;
    requestAnimationFrame(pintarLista);
  }
  addEventListener('scroll', pedirPintura, { passive: true });
  addEventListener('resize', pedirPintura);

  let observador = null;
  function construirEscolhas() {
    const fundos = $('#lista-fundos'), fontes = $('#lista-fontes');
    fundos.replaceChildren(); fontes.replaceChildren();
    for (const c of estado.backgrounds || []) {
      if (c.index >= 1000) {
        const b = $(`[data-objeto="corSolida${c.index}"]`);
        if (b) { b.style.background = rgba(c.color); b.setAttribute('aria-label', c.label); b.dataset.indice = c.index;
          b.setAttribute('aria-pressed', String(!!c.current)); }
        continue;
      }
      const b = document.createElement('button');
      b.type = 'button'; b.className = 'escolha'; b.dataset.objeto = 'fundo'; b.dataset.indice = c.index;
      b.setAttribute('aria-label', c.label); b.setAttribute('aria-pressed', String(!!c.current));
      b.style.backgroundColor = rgba(c.color);
      b.dataset.imagem = url(c.picture);
      fundos.appendChild(b);
    }
    for (const c of estado.fonts || []) {
      const b = document.createElement('button');
      b.type = 'button'; b.className = 'fonte'; b.dataset.objeto = 'fonte'; b.dataset.indice = c.index;
      // Named by the font it shows, as it reads on the button.
      b.setAttribute('aria-pressed', String(!!c.current));
      b.textContent = c.font || c.label;
      b.style.fontFamily = pilhaFonte(c.index, c.font);
      fontes.appendChild(b);
    }
    // Thumbnails and font files are fetched as their buttons scroll into view.
    observador?.disconnect();
    observador = new IntersectionObserver((es) => {
      for (const e of es) {
        if (!e.isIntersecting) continue;
        const b = e.target;
        if (b.dataset.imagem) { b.style.backgroundImage = `url("${b.dataset.imagem}")`; delete b.dataset.imagem; }
        if (b.dataset.objeto === 'fonte') carregarFonte(Number(b.dataset.indice));
        observador.unobserve(b);
      }
    }, { rootMargin: '100px' });
    for (const b of [...fundos.children, ...fontes.children]) observador.observe(b);
  }

  let telaAnterior = null, escolhasVelhas = false;
  function mostrar(mudou) {
    const v = estado;
    const focado = document.activeElement;
    if (mudou & CH.temas) construirMenu();
    if (mudou & CH.linhas) mudarLinhas(v.rowCount || 0, v.rowsChange);
    // The personalisation lists (257 buttons) are read and built when a choice screen shows them.
    if (mudou & CH.escolhas) escolhasVelhas = true;
    if (escolhasVelhas && (v.base === 'backgrounds' || v.base === 'fonts')) {
      escolhasVelhas = false;
      Object.assign(estado, JSON.parse(app.vista(CH.escolhas)));
      construirEscolhas();
    }
    const tela = v.screen, base = v.base;
    if (mudou & (CH.tela | CH.controles | CH.temas | CH.linhas | CH.escolhas)) {
      const ativos = new Set(v.controls || []);
      const naLista = base === 'list' || base === 'remove';
      for (const el of $$('[data-objeto]')) {
        const n = el.dataset.objeto;
        if (/^(tema_|btn|caixinha|corSolida)/.test(n) && n !== 'btnSobre') {
          el.hidden = n.startsWith('tema_') && n !== 'tema_aleatorio' ? !(base === 'menu' && ativos.has('tema_aleatorio'))
            : !ativos.has(n);
        }
      }
      $('#tela-menu').hidden = base !== 'menu';
      $('#tela-promessa').hidden = !['box', 'card', 'backgrounds', 'fonts'].includes(base);
      $('#tela-lista').hidden = !naLista;
      $('#painel-remover').hidden = base !== 'remove';
      if (base === 'remove' && telaAnterior !== 'remove') {
        // The panel's label names what is about to go; the layer does not carry it.
        const r = JSON.parse(app.comando('dump versiculoDeletar'));
        $('#remover-texto').textContent = r.ok ? (JSON.parse(r.out).text || '') : '';
      }
      $('#personalizar').hidden = !(base === 'backgrounds' || base === 'fonts');
      $('#personalizar-titulo').textContent = base === 'fonts' ? 'Escolha a fonte' : 'Escolha o fundo';
      $('#lista-fundos').hidden = base !== 'backgrounds';
      $('#lista-fontes').hidden = base !== 'fonts';
      $('.solidos').hidden = base !== 'backgrounds';
      $('#tela-partilha').hidden = tela !== 'composing';
      $('#tela-sobre').hidden = tela !== 'about';
      $('#folha').hidden = tela !== 'sheet';
      for (const b of $$('[data-objeto="linha"] button')) b.hidden = !naLista;
      $('#dica-caixinha').hidden = base !== 'box';
      // The first screen keeps the focus and scroll the page has (the menu was there before the app ran).
      // The page is made inert around the dialog first: an inert control takes no focus.
      if (tela !== telaAnterior) {
        // The rows are built first: the focus may go back to a row (the one now in a removed
        // row's place).
        if (mudou & (CH.tela | CH.controles | CH.linhas)) pintarLista();
        historico(tela); modal(); if (telaAnterior !== null) focar(tela, telaAnterior); telaAnterior = tela;
      }
    }
    // In the same task as the press, so the list shows with its rows (again where the screen's
    // focus moved the page).
    if (mudou & (CH.tela | CH.controles | CH.linhas)) pintarLista();
    if (mudou & (CH.tela | CH.banner)) modal();
    if (mudou & (CH.tela | CH.temas) && base === 'menu') apertarTemas();
    if (mudou & (CH.cartao | CH.tela)) {
      const cartao = $('#cartao');
      if (v.card) {
        const novo = cartao.hidden;
        cartao.hidden = false;
        $('.passagem', cartao).dataset.objeto = v.card.object + '_passagem';
        $('.referencia', cartao).dataset.objeto = v.card.object + '_referencia';
        pintarCartao(cartao, v.card);
        if (novo) { cartao.classList.remove('saindo'); void cartao.offsetWidth; cartao.classList.add('saindo'); }
      } else cartao.hidden = true;
      // The open box lies under the card: out of the Tab order (its focus would not show), and the
      // focus it had goes to the card, which a screen reader then reads.
      const caixinha = $('#caixinha');
      caixinha.tabIndex = v.card ? -1 : 0;
      caixinha.toggleAttribute('aria-hidden', !!v.card);
      if (v.card && document.activeElement === caixinha) { cartao.tabIndex = -1; cartao.focus({ preventScroll: true }); }
    }
    if (mudou & CH.tema) $('#titulo-tema').textContent = v.theme || '';
    if (mudou & CH.contador) {
      $('#qtd').textContent = v.counter || '';
      $('#ordem-texto').textContent = v.newestFirst ? '· mais recentes primeiro' : '· mais antigas primeiro';
    }
    if (mudou & CH.partilha && v.share) {
      const el = $('.cartao-partilha');
      $('.passagem', el).dataset.objeto = v.share.object + '_passagem';
      $('.referencia', el).dataset.objeto = v.share.object + '_referencia';
      pintarCartao(el, v.share);
      // In the reference's colour, as the picture draws it: the page's own text colour can vanish
      // on a dark background.
      const linha = $('.linha-tema', el);
      temaPartilha = v.share.theme || '';
      linha.textContent = temaPartilha || 'Promessas';
      linha.style.color = rgba(v.share.referenceColor);
    }
    if (mudou & CH.folha) abrirFolha(v.sheet);
    if (mudou & CH.banner && v.banner) {
      $('#banner').hidden = !v.banner.shown;
      $('#intersticial').hidden = !v.banner.interstitial;
    }
    if (mudou & CH.aviso && v.notice && v.notice.text) avisar(v.notice.text);
    else if (mudou & CH.tela && $('#aviso').classList.contains('visivel')) colocarAviso($('#aviso'));
    if (mudou & CH.notaLista) {
      $('#nota-lista-texto').textContent = v.listNote || '';
      $('#nota-lista').hidden = !v.listNote;
    }
    if (mudou & CH.fundoTela) $('#app').style.backgroundImage = v.backdrop ? `url("${url(v.backdrop)}")` : 'none';
    if (mudou & (CH.tela | CH.controles | CH.notaLista)) passarFoco(focado);
  }

  // A control that goes while it has the focus (Salvar once saved, Entendi once read) hands it to
  // the next control shown on its screen, or else the one before it: the keys do not start over
  // at the top of the page. A change of screen has already placed the focus (see focar).
  function passarFoco(el) {
    if (!el || el === document.body || !el.isConnected || el.getClientRects().length > 0) return;
    if (document.activeElement !== el && document.activeElement !== document.body) return;
    const tela = el.closest('main, [role="dialog"], [role="alertdialog"]');
    if (!tela) return;
    const shown = $$('button, a[href]', tela).filter((b) => !b.hidden && !b.closest('[inert]') && b.tabIndex >= 0 && b.getClientRects().length > 0);
    const depois = shown.find((b) => el.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING);
    const alvo = depois || shown.filter((b) => el.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_PRECEDING).pop();
    if (!alvo) return;
    // A touch does not move the page; the keyboard's focus ring is kept in view.
    alvo.focus({ preventScroll: true });
    if (alvo.matches(':focus-visible')) alvo.scrollIntoView({ block: 'nearest' });
  }

  // A screen over another (a dialog, the choices, the picture being made) gives the focus back to
  // the control that opened it when it closes, if that control is still there: the same row's
  // button, unless the list has changed under it.
  const SOBRE_OUTRA = new Set(['about', 'sheet', 'remove', 'backgrounds', 'fonts', 'composing']);
  // The control last pressed, noted before the press acts (the rows and the page's height may
  // change with the screen).
  let pressionado = null, origem = null;
  function notarPressionado(el) {
    const linha = el.closest('[data-objeto="linha"]');
    // A row's place in the list as shown (its index is the entry's, which need not be its place).
    let posicao = -1;
    if (linha) for (const [i, li] of lista.feitas) if (li === linha) posicao = i;
    pressionado = el.dataset.objeto ? { objeto: el.dataset.objeto, indice: linha?.dataset.indice, linhas: lista.n, rolagem: scrollY, posicao } : null;
  }
  function lembrarOrigem() { origem = pressionado; }
  function voltarOrigem() {
    const o = origem;
    origem = null;
    if (!o) return false;
    if (o.indice !== undefined && o.linhas !== lista.n) {
      // The row is gone (removed): the same control of the row now in its place, or of the new last
      // one, so the user stays where they were in a long list.
      const linha = o.posicao >= 0 && lista.feitas.get(Math.min(o.posicao, lista.n - 1));
      const el = o.linhas > lista.n && linha && $(`[data-objeto="${o.objeto}"]`, linha);
      if (el) el.focus({ preventScroll: true });
      return !!el;
    }
    const sel = (o.indice !== undefined ? `[data-objeto="linha"][data-indice="${o.indice}"] ` : '') + `[data-objeto="${o.objeto}"]`;
    const el = $$(sel).find((e) => !e.hidden && e.getClientRects().length > 0);
    if (el) el.focus({ preventScroll: true });
    return !!el;
  }

  // While a dialog shows, the rest of the page is inert: Tab stays in it, a screen reader reads
  // it alone, and the notices' live region still speaks.
  let inertes = [], aberto = null;
  function modal() {
    const agora = ['#tela-partilha', '#painel-remover', '#folha', '#tela-sobre', '#intersticial'].map((s) => $(s)).filter((d) => !d.hidden).pop() || null;
    if (agora === aberto) return;
    for (const el of inertes) el.inert = false;
    inertes = [];
    aberto = agora;
    for (let el = aberto; el && el.parentElement && el !== document.body; el = el.parentElement)
      for (const irmao of el.parentElement.children)
        if (irmao !== el && irmao.id !== 'aviso' && irmao.tagName !== 'SCRIPT' && !irmao.inert) { irmao.inert = true; inertes.push(irmao); }
  }

  // The menu is long: back on it, the user is where they left it, on the theme they opened.
  let rolagemMenu = 0, saidaMenu = null;
  function focar(tela, anterior) {
    if (anterior === 'menu') { rolagemMenu = pressionado?.rolagem ?? 0; saidaMenu = pressionado?.objeto; }
    if (SOBRE_OUTRA.has(tela) && !SOBRE_OUTRA.has(anterior)) lembrarOrigem();
    else if (!SOBRE_OUTRA.has(tela) && SOBRE_OUTRA.has(anterior) && voltarOrigem()) return;
    else if (!SOBRE_OUTRA.has(tela)) origem = null;
    const tema = tela === 'menu' && saidaMenu && $$(`[data-objeto="${saidaMenu}"]`).find((e) => !e.hidden);
    if (tema) { tema.focus({ preventScroll: true }); window.scrollTo(0, rolagemMenu); return; }
    const alvo = { menu: '[data-objeto="tema_aleatorio"]', box: '#caixinha', list: '#tela-lista h1', remove: '[data-objeto="btnCancelarRemover"]',
      about: '#sobre-fechar', sheet: '#folha-fechar' }[tela];
    const el = alvo && $(alvo);
    if (el) { if (!el.hasAttribute('tabindex') && el.tagName === 'H1') el.tabIndex = -1; el.focus({ preventScroll: true }); }
    // A screen opens at its top; a dialog over the page leaves the page where it was, and the list
    // keeps its place after a removal.
    if (tela !== 'backgrounds' && tela !== 'fonts') { if (!SOBRE_OUTRA.has(tela) && !(tela === 'list' && anterior === 'remove')) window.scrollTo(0, 0); return; }
    // The pictures' and fonts' sheet covers the buttons that open it: the keys go to its choice in
    // use (else its first), where the keyboard user goes on from. The sheet opens at its top, or with
    // that choice in its middle; it does not keep where the other list was scrolled to.
    const escolhas = $$(tela === 'fonts' ? '#lista-fontes button' : '.solidos button, #lista-fundos button').filter((b) => !b.hidden);
    const atual = escolhas.find((b) => b.getAttribute('aria-pressed') === 'true');
    const folha = $('#personalizar');
    // The card being styled comes into sight (beside a side sheet the page may have been scrolled
    // down to the buttons that opened it).
    const cartao = $('#cartao');
    if (!cartao.hidden) cartao.scrollIntoView({ block: 'nearest' });
    folha.scrollTop = 0;
    if (atual) {
      const r = atual.getBoundingClientRect(), f = folha.getBoundingClientRect();
      if (r.bottom > f.bottom) folha.scrollTop = r.top - f.top - (f.height - r.height) / 2;
    }
    (atual || escolhas[0])?.focus({ preventScroll: true });
  }

  // A notice stays up as long as the module's rule says for its length (a refused import runs
  // past a hundred characters). A page whose module never loaded has no rule to ask: its notice
  // (a new version) stays up the short confirmations' 2.5 s.
  const duracaoAviso = (texto) => modulo ? comTexto(modulo, texto, (p, n) => modulo._promessas_tempo_aviso(p, n)) : 2500;
  let avisoTimer = 0;
  // At the screen's foot (estilo.css), or while the pictures' and fonts' sheet is open over its
  // heading, from the heading's left to its Fechar: there it hides neither a choice nor the card.
  function colocarAviso(a) {
    const naFolha = !$('#personalizar').hidden;
    a.classList.toggle('na-folha', naFolha);
    if (!naFolha) { a.style.left = a.style.top = a.style.bottom = a.style.maxWidth = a.style.minWidth = ''; return; }
    // As wide as the heading at least, which it covers for a moment.
    const t = $('#personalizar-titulo').getBoundingClientRect(), f = $('#personalizar-fechar').getBoundingClientRect();
    const largura = Math.max(0, f.left - 8 - t.left);
    a.style.left = t.left + 'px';
    a.style.maxWidth = largura + 'px';
    a.style.minWidth = Math.min(largura, t.width + 24) + 'px';
    a.style.bottom = 'auto';
    a.style.top = Math.max(0, t.top + t.height / 2 - a.offsetHeight / 2) + 'px';
  }
  addEventListener('resize', () => { const a = $('#aviso'); if (a.classList.contains('visivel')) colocarAviso(a); });
  function avisar(texto) {
    const a = $('#aviso');
    a.textContent = texto;
    // A pill while it holds one line; wrapped, a round-cornered box (the pill's ends look wrong on it).
    a.classList.remove('varias-linhas');
    colocarAviso(a);
    const e = getComputedStyle(a);
    const alto = a.clientHeight - parseFloat(e.paddingTop) - parseFloat(e.paddingBottom);
    a.classList.toggle('varias-linhas', alto > 1.5 * parseFloat(e.lineHeight));
    a.classList.add('visivel');
    clearTimeout(avisoTimer);
    avisoTimer = setTimeout(() => a.classList.remove('visivel'), duracaoAviso(texto));
  }

  // ---- history: one entry while away from the menu, so the back gesture calls back() ----
  // The page puts each screen's scroll where it belongs (see focar); the browser's own restoring
  // would move it again after a back.
  if ('scrollRestoration' in history) history.scrollRestoration = 'manual';
  let armado = false, ignorarPop = false;
  function historico(tela) {
    if (tela !== 'menu' && !armado) { history.pushState({ promessas: 1 }, ''); armado = true; }
    else if (tela === 'menu' && armado) { armado = false; ignorarPop = true; history.back(); }
  }
  addEventListener('popstate', () => {
    if (ignorarPop) { ignorarPop = false; return; }
    armado = false;
    if (!app) return;
    // Forward onto the entry of a screen already closed: nothing to go back from; the page steps
    // back onto the menu's own entry, or the next back would do nothing.
    if (history.state && history.state.promessas && estado.screen === 'menu') { ignorarPop = true; history.back(); return; }
    app.voltar();
    aplicar(app.mudancas());
    if (estado.screen !== 'menu' && !armado) { history.pushState({ promessas: 1 }, ''); armado = true; }
  });
  // A reload away from the menu starts on the menu, but on the entry made for the other screen:
  // the page steps back onto the menu's own, or the next back would do nothing.
  if (history.state && history.state.promessas) { ignorarPop = true; history.back(); }

  // ---- share picture: the share card drawn at 1920x1080 ----
  function carregarImagem(src) {
    return new Promise((res, rej) => { const i = new Image(); i.onload = () => res(i); i.onerror = rej; i.src = src; });
  }
  function linhasDe(ctx, texto, largura) {
    // Words with their bold flag, wrapped to `largura`; "\n" starts a new line.
    const linhas = [[]];
    let abertos = 0;  // open bold pairs, as textoPassagem counts them
    for (const parte of String(texto).split(/(<b>|<\/b>|\n)/)) {
      if (parte === '<b>') { abertos++; continue; }
      if (parte === '</b>') { abertos = Math.max(0, abertos - 1); continue; }
      if (parte === '\n') { linhas.push([]); continue; }
      const negrito = abertos > 0;
      for (const p of parte.split(/(\s+)/)) if (p) linhas[linhas.length - 1].push({ p, negrito });
    }
    return linhas;
  }
  function desenharTexto(ctx, c, tema, x, y, w, h, fonte) {
    for (let tam = 72; tam >= 14; tam -= 2) {
      const alturaLinha = tam * 1.3, refTam = tam * 0.8;
      const quebradas = [];
      for (const lin of linhasDe(ctx, c.passage, w)) {
        let atual = [], larg = 0;
        for (const pal of lin) {
          ctx.font = `${pal.negrito ? 'bold ' : ''}${tam}px ${fonte}`;
          const m = ctx.measureText(pal.p).width;
          if (larg + m > w && atual.length && !/^\s+$/.test(pal.p)) { quebradas.push(atual); atual = []; larg = 0; }
          if (!(atual.length === 0 && /^\s+$/.test(pal.p))) { atual.push({ ...pal, m }); larg += m; }
        }
        quebradas.push(atual);
      }
      const total = quebradas.length * alturaLinha + refTam * 1.6;
      if (total > h && tam > 14) continue;
      let yy = y + (h - total) / 2 + tam;
      ctx.fillStyle = rgba(c.passageColor);
      for (const lin of quebradas) {
        const larg = lin.reduce((s, p) => s + p.m, 0);
        let xx = x + (w - larg) / 2;
        for (const pal of lin) { ctx.font = `${pal.negrito ? 'bold ' : ''}${tam}px ${fonte}`; ctx.fillText(pal.p, xx, yy); xx += pal.m; }
        yy += alturaLinha;
      }
      ctx.fillStyle = rgba(c.referenceColor);
      ctx.font = `bold ${refTam}px ${fonte}`;
      ctx.textAlign = 'center';
      ctx.fillText(c.reference, x + w / 2, yy + refTam * 0.6);
      ctx.textAlign = 'left';
      return;
    }
  }
  async function desenharPartilha(caminho) {
    const c = estado.share || estado.card;
    try {
      if (!c) throw new Error('no share card');
      const canvas = document.createElement('canvas');
      canvas.width = 1920; canvas.height = 1080;
      const ctx = canvas.getContext('2d');
      const bg = c.background || {};
      ctx.fillStyle = rgba(bg.color) || '#000';
      ctx.fillRect(0, 0, 1920, 1080);
      if (bg.kind === 'picture' && bg.path) {
        try {
          const img = await carregarImagem(url(bg.path));
          const s = Math.max(1920 / img.width, 1080 / img.height);
          ctx.drawImage(img, (1920 - img.width * s) / 2, (1080 - img.height * s) / 2, img.width * s, img.height * s);
        } catch { /* the colour under the picture stays */ }
      }
      await carregarFonte(c.fontIndex);
      const fonte = pilhaFonte(c.fontIndex, c.font);
      const mx = 1920 * (zonaTexto?.x ?? 0.08), my = 1080 * (zonaTexto?.y ?? 0.1);
      desenharTexto(ctx, c, estado.theme, mx, my, 1920 - 2 * mx, 1080 - 2 * my - 50, fonte);
      const tema = c.theme || '';
      ctx.font = `36px ${fonte}`; ctx.fillStyle = rgba(c.referenceColor); ctx.globalAlpha = 0.85; ctx.textAlign = 'center';
      ctx.fillText(tema ? `${tema} · Promessas` : 'Promessas', 960, 1080 - my / 2);
      ctx.globalAlpha = 1; ctx.textAlign = 'left';
      const blob = await new Promise((res) => canvas.toBlob(res, 'image/png'));
      const bytes = new Uint8Array(await blob.arrayBuffer());
      const tmp = caminho + '.parcial';
      modulo.FS.writeFile(tmp, bytes);
      modulo.FS.rename(tmp, caminho);
      app.capturaDesenhada(true);
    } catch (e) {
      console.warn('promessas: the share picture could not be drawn', e);
      app.capturaDesenhada(false);
    }
  }

  // The theme the share card names (the view's), kept for the sheet's text once the card is gone.
  let temaPartilha = '';

  let folhaUrl = '', folhaArquivo = null;
  async function abrirFolha(caminho) {
    if (folhaUrl) { URL.revokeObjectURL(folhaUrl); folhaUrl = ''; }
    folhaArquivo = null;
    if (!caminho) return;
    let bytes;
    try { bytes = modulo.FS.readFile(caminho); } catch { avisar('Não foi possível abrir a imagem.'); return; }
    const blob = new Blob([bytes], { type: 'image/png' });
    folhaArquivo = new File([blob], 'Promessa.png', { type: 'image/png' });
    folhaUrl = URL.createObjectURL(blob);
    $('#folha-imagem').src = folhaUrl;
    $('#folha-baixar').href = folhaUrl;
    const podeArquivo = !!(navigator.canShare && navigator.canShare({ files: [folhaArquivo] }));
    $('#folha-compartilhar').hidden = !podeArquivo;
    $('#folha-baixar').hidden = podeArquivo;
    if (podeArquivo) compartilharArquivo().catch(() => {});
  }
  async function compartilharArquivo() {
    if (!folhaArquivo) return;
    try {
      await navigator.share({ files: [folhaArquivo], title: 'Promessa', text: temaPartilha || 'Promessas' });
      // Shared: the sheet has done its job.
      if (estado.screen === 'sheet') { app.fecharFolha(); aplicar(app.mudancas()); }
    } catch (e) {
      if (e && e.name !== 'AbortError') $('#folha-baixar').hidden = false;
    }
  }

  // ---- invitation: the system's share, else mail and the clipboard ----
  async function convidar(assunto, texto) {
    const tudo = assunto ? `${assunto}\n\n${texto}` : texto;
    if (navigator.share) {
      try { await navigator.share({ title: assunto, text: texto }); return; } catch (e) { if (e && e.name === 'AbortError') return; }
    }
    let copiado = false;
    try { await navigator.clipboard.writeText(tudo); copiado = true; } catch { /* no clipboard: mail only */ }
    const a = document.createElement('a');
    a.href = `mailto:?subject=${encodeURIComponent(assunto)}&body=${encodeURIComponent(texto)}`;
    a.rel = 'noopener';
    document.body.appendChild(a);
    try { a.click(); } finally { a.remove(); }
    avisar(copiado ? 'Convite copiado' : 'Convite aberto no e-mail');
  }

  // ---- export and import of the saved list ----
  function exportar() {
    if (!lista.n) { avisar('Nenhuma promessa salva para exportar.'); return; }
    // The file's bytes where the module holds them: the Blob takes its own copy at once.
    const u = URL.createObjectURL(new Blob([app.exportar()], { type: 'text/plain' }));
    const a = document.createElement('a'); a.href = u; a.download = 'Promessas.txt';
    document.body.appendChild(a); a.click(); a.remove();
    setTimeout(() => URL.revokeObjectURL(u), 10000);
    avisar('Lista exportada');
  }
  // UTF-8 (its byte order mark dropped), or UTF-16 when the file starts with its mark, as a text
  // editor may save it.
  function textoDoArquivo(b) {
    const codigo = b[0] === 0xff && b[1] === 0xfe ? 'utf-16le' : b[0] === 0xfe && b[1] === 0xff ? 'utf-16be' : 'utf-8';
    return new TextDecoder(codigo).decode(b);
  }
  const IMPORTACAO_LONGA = 1024 * 1024, AVISO_IMPORTANDO = 'Importando as promessas…';
  async function importar(arquivo) {
    if (!arquivo) return;
    if (arquivo.size > 16 * 1024 * 1024) { avisar('Arquivo grande demais para importar.'); return; }
    let texto;
    try {
      texto = textoDoArquivo(new Uint8Array(await arquivo.arrayBuffer()));
    } catch (e) {
      console.warn('promessas: the file to import could not be read', e);
      avisar('Não foi possível ler o arquivo. Nada foi alterado.');
      return;
    }
    if (!app.importar) { avisar('Importação indisponível nesta versão.'); return; }
    // A long file takes the core a moment (about a second for 10,000 beside 100,000 on a slow
    // phone): the page says so, and paints it, before the work holds the page.
    if (arquivo.size >= IMPORTACAO_LONGA) {
      avisar(AVISO_IMPORTANDO);
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    }
    // The core's notice (imported, refused) comes with the view.
    JSON.parse(app.importar(texto));
    aplicar(app.mudancas() | CH.linhas | CH.contador);
  }

  // ---- input ----
  function aplicar(mudou) {
    if (!mudou) return;
    Object.assign(estado, JSON.parse(app.vista(mudou & ~CH.escolhas)));
    mostrar(mudou);
    sincronizar();
  }
  function acionar(el) {
    const n = el.dataset.objeto;
    notarPressionado(el);
    if (el.id === 'sobre-fechar') { app.sobre(false); }
    else if (el.id === 'folha-fechar') { app.fecharFolha(); }
    else if (el.id === 'folha-compartilhar') { compartilharArquivo(); return; }
    else if (el.id === 'intersticial-fechar' || el.id === 'personalizar-fechar') { app.voltar(); }
    else if (el.id === 'nota-lista-entendi') { app.dispensarNota(); }
    else if (n === 'btnSobre') { app.sobre(true); }
    else if (el.id === 'btnExportar') { exportar(); return; }
    else if (el.id === 'btnImportar') { $('#arquivo-importar').click(); return; }
    else if (n === 'caixinha') { app.tocar('caixinha'); }
    else if (n === 'compartilharLinha' || n === 'removerLinha') {
      app.linha(Number(el.closest('[data-objeto="linha"]').dataset.indice), n === 'removerLinha');
    } else if (n === 'fundo' || n === 'fonte') {
      app.escolher(n === 'fonte', Number(el.dataset.indice));
    } else if (n && n.startsWith('corSolida')) {
      app.escolher(false, Number(n.slice(9)));
    } else if (n) {
      const r = app.pressionar(n);
      if (r) return;
    } else return;
    aplicar(app.mudancas());
  }
  // Presses that arrive while the module is still starting wait here, shown as pressed, and
  // are replayed in order once the scene runs; each then acts only if its object is active.
  // "Interactive" (window.promessas.pronto) still means a press acts at once.
  const esperando = window.promessasEsperando || [];
  if (window.promessasGuardar) document.removeEventListener('click', window.promessasGuardar);
  document.addEventListener('click', (ev) => {
    const el = ev.target.closest('button');
    if (!el || el.hidden) return;
    ev.preventDefault();
    if (!app) { esperando.push(el); el.classList.add('aguardando'); window.promessasAvisarEspera?.(); return; }
    acionar(el);
  });
  // A tap outside the pictures' and fonts' sheet, or beside the share sheet's box, closes it, as in
  // the window: the tap goes to no control under it.
  document.addEventListener('click', (ev) => {
    if (!app) return;
    const escolhas = estado.screen === 'backgrounds' || estado.screen === 'fonts';
    const fora = escolhas ? !ev.target.closest('#personalizar') : estado.screen === 'sheet' && ev.target === $('#folha');
    if (!fora) return;
    ev.preventDefault();
    ev.stopPropagation();
    if (escolhas) app.voltar(); else app.fecharFolha();
    aplicar(app.mudancas());
  }, true);
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && app && estado.screen !== 'menu') { ev.preventDefault(); app.voltar(); aplicar(app.mudancas()); }
  });

  // ---- the module's calls (its plain exports), as methods ----
  // Strings cross as UTF-8 bytes in the module's memory: an argument is copied in for the call,
  // a result is read back from where the module keeps it (its length from promessas_tamanho).
  const codificar = new TextEncoder(), decodificar = new TextDecoder();
  function comTexto(m, texto, f) {
    const b = codificar.encode(String(texto)), p = m._malloc(b.length + 1);
    m.HEAPU8.set(b, p);
    try { return f(p, b.length); } finally { m._free(p); }
  }
  class App {
    constructor(m) { this.m = m; this.a = m._promessas_nova(); }
    bytes(p) { return this.m.HEAPU8.subarray(p, p + this.m._promessas_tamanho()); }
    ler(p) { return decodificar.decode(this.bytes(p)); }
    com(texto, f) { return comTexto(this.m, texto, f); }
    iniciar(semente) { this.m._promessas_iniciar(this.a, semente); }
    avancar(n) { this.m._promessas_avancar(this.a, n); }
    mudancas() { return this.m._promessas_mudancas(this.a) >>> 0; }
    vista(grupos) { return this.ler(this.m._promessas_vista(this.a, grupos)); }
    linhas(de, n) { return this.ler(this.m._promessas_linhas(this.a, de, n)); }
    assinaturaMenu() { return this.ler(this.m._promessas_assinatura_menu(this.a)); }
    pressionar(nome) { return this.com(nome, (p, n) => this.ler(this.m._promessas_pressionar(this.a, p, n))); }
    tocar(nome) { return this.com(nome, (p, n) => this.ler(this.m._promessas_tocar(this.a, p, n))); }
    linha(i, remover) { return this.ler(this.m._promessas_linha(this.a, i, remover ? 1 : 0)); }
    escolher(fonte, i) { return this.ler(this.m._promessas_escolher(this.a, fonte ? 1 : 0, i)); }
    voltar() { return this.ler(this.m._promessas_voltar(this.a)); }
    sobre(abrir) { this.m._promessas_sobre(this.a, abrir ? 1 : 0); }
    fecharFolha() { this.m._promessas_fechar_folha(this.a); }
    dispensarNota() { this.m._promessas_dispensar_nota(this.a); }
    avisar(texto) { this.com(texto, (p, n) => this.m._promessas_avisar(this.a, p, n)); }
    capturaDesenhada(ok) { this.m._promessas_captura_desenhada(this.a, ok ? 1 : 0); }
    comando(linha) { return this.com(linha, (p, n) => this.ler(this.m._promessas_comando(this.a, p, n))); }
    // The bytes stay valid until the module's next call.
    exportar() { return this.bytes(this.m._promessas_exportar(this.a)); }
    importar(texto) { return this.com(texto, (p, n) => this.ler(this.m._promessas_importar(this.a, p, n))); }
  }

  // ---- the frame clock: 60 frames a second of real time, whatever the display rate ----
  let inicio = 0, feitos = 0;
  function quadro(agora) {
    const devidos = Math.floor((agora - inicio) * 60 / 1000);
    let n = devidos - feitos;
    if (n > 0) {
      // After a long pause (a hidden tab) the clock catches up at most ten seconds at once.
      if (n > 600) { feitos = devidos - 600; n = 600; }
      feitos += n;
      app.avancar(n);
      aplicar(app.mudancas());
    }
    requestAnimationFrame(quadro);
  }

  // ---- start ----
  // The module compiled by the page's head (see index.html); fetched and compiled here if that failed.
  function instanciar(imports, receber) {
    const aqui = () => WebAssembly.instantiateStreaming(fetch('promessas-web.wasm'), imports)
      .catch(() => fetch('promessas-web.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.instantiate(b, imports)))
      .then((r) => receber(r.instance, r.module));
    // The marks (user timing) let a trace tell the module's arrival and the scene's start apart.
    const feito = window.promessasWasm
      ? window.promessasWasm.then((m) => { performance.mark('promessas:modulo'); return WebAssembly.instantiate(m, imports).then((i) => receber(i, m)); }, aqui)
      : aqui();
    feito.catch(falhar);
    return {};
  }

  // The text zone of the share picture and the Bible text's credit: read by the page only, after
  // the start.
  function lerConteudo() {
    fetch('conteudo/fundos.json').then((r) => r.json()).then((f) => {
      const m = f.zona_texto && Number(f.zona_texto.margem);
      if (m > 0 && m < 0.4) zonaTexto = { x: m, y: m };
    }).catch(() => { /* default margins */ });
    // The credit stays text; only its plain http(s) addresses become links (new tab, no opener).
    const credito = (t) => {
      const el = $('#creditos');
      el.textContent = '';
      let de = 0;
      for (const m of t.matchAll(/https?:\/\/[A-Za-z0-9./_~%-]*[A-Za-z0-9/_~%-]/g)) {
        el.append(t.slice(de, m.index));
        const a = document.createElement('a');
        a.href = m[0]; a.target = '_blank'; a.rel = 'noopener noreferrer'; a.textContent = m[0];
        el.append(a);
        de = m.index + m[0].length;
      }
      el.append(t.slice(de));
    };
    fetch('conteudo/creditos.txt').then((r) => { if (!r.ok) throw new Error(String(r.status)); return r.text(); })
      .then((t) => credito(t.trim()), () => credito('Texto bíblico: Bíblia Livre (BLIVRE), licença CC BY 3.0 BR.'));
  }

  async function iniciar() {
    const [mod, guardados, unica] = await Promise.all([
      PromessasModulo({ instantiateWasm: instanciar, print: (t) => console.log(t), printErr: (t) => console.warn(t) }),
      window.promessasArquivos.catch((e) => {
        console.warn('promessas: the browser storage could not be opened or read', e);
        semArmazenamento = AVISO_SEM_ARMAZENAMENTO;
        return [];
      }),
      abaUnica,
    ]);
    if (!unica && !semArmazenamento) semArmazenamento = AVISO_OUTRA_ABA;
    modulo = mod;
    const FS = modulo.FS;
    // The App lays out the module's file system (the data folder among it); the stored files go
    // into it before the scene starts.
    const nova = new App(modulo);
    for (const [nome, bytes] of guardados) {
      if (typeof nome !== 'string' || nome.includes('/') || nome.startsWith('.')) continue;
      FS.writeFile(DADOS + '/' + nome, bytes);
      const st = FS.stat(DADOS + '/' + nome);
      gravados.set(nome, st.mtime.getTime() + ':' + st.size);
    }
    // The scene and its first view in the same task: a pause between them let other tasks in
    // (pictures, fetches) and put off the interactive menu by more than it kept the page responsive.
    const pausa = () => new Promise((r) => setTimeout(r, 0));
    // Presses keep waiting until the scene's first view is on the page.
    const semente = crypto.getRandomValues(new Uint32Array(1))[0];
    nova.iniciar(semente);
    performance.mark('promessas:cena');
    app = nova;
    clearTimeout(window.promessasEspera);
    $('#carregando').hidden = true;
    $('#app').removeAttribute('aria-busy');
    app.mudancas();
    // The menu the build wrote into the page is kept as it is when its signature is the scene's:
    // its 71 themes then need not go through the first view.
    const grupos = $('#grupos');
    let primeira = CH.tudo;
    if (grupos.dataset.pronto && grupos.dataset.pronto === app.assinaturaMenu()) {
      grupos.removeAttribute('data-pronto');
      primeira &= ~CH.temas;
    }
    Object.assign(estado, JSON.parse(app.vista(primeira & ~CH.escolhas)));
    mostrar(primeira);
    inicio = performance.now();
    requestAnimationFrame(quadro);
    for (const el of esperando.splice(0)) {
      el.classList.remove('aguardando');
      // Acted on only if it could be pressed now: displayed, so its object is active.
      if (el.isConnected && !el.hidden && el.getClientRects().length > 0) acionar(el);
    }
    // The browser downloads the picture quietly on some phones: the tap is answered here.
    $('#folha-baixar').addEventListener('click', () => avisar('Baixando a imagem Promessa.png'));
    $('#arquivo-importar').addEventListener('change', (ev) => { importar(ev.target.files[0]); ev.target.value = ''; });
    prontoResolver();
    // What the menu does not need waits for the next task, so the menu is interactive first: the
    // files the start wrote go to the browser's storage then, as after any press.
    await pausa();
    medirTemas = true;
    apertarTemas();
    addEventListener('resize', () => requestAnimationFrame(apertarTemas));
    if (semArmazenamento) avisar(semArmazenamento);
    sincronizar();
    lerConteudo();
    fetch('fontes/indice.json').then((r) => r.json()).then((j) => { fontesIndice = j; if (estado.card) mostrar(CH.cartao); }, () => {});
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  }

  window.promessasPagina = { desenharPartilha, convidar };
  window.promessas = {
    pronto,
    podeImportar: true,
    comando(linha) {
      if (!app) throw new Error('promessas: the app has not started yet');
      const r = JSON.parse(app.comando(String(linha)));
      if (!r.ok) throw new Error(r.error);
      aplicar(app.mudancas());
      return r.out;
    },
  };
  let falhou = false;
  function falhar(e) {
    if (falhou) return;
    falhou = true;
    console.error(e);
    for (const el of esperando.splice(0)) el.classList.remove('aguardando');
    window.promessasFalhou?.();
    prontoRejeitar(e);
  }
  iniciar().catch(falhar);

  // The service worker is registered once the menu is interactive (or the start has failed): its
  // install fetches the whole shell at once, which the start has no use for and which would share
  // the network with the module and the scripts. A start slower than 5 s does not hold it up.
  let registrado = false;
  function registrarTrabalhador() {
    if (registrado || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    registrado = true;
    const tinhaControlador = !!navigator.serviceWorker.controller;
    // What this first visit fetched before the worker was there (the backdrop, a font) is cached too.
    navigator.serviceWorker.ready.then((reg) => {
      const usados = performance.getEntriesByType('resource').map((e) => e.name)
        .filter((u) => /\/(conteudo\/(fundos|telas)\/|fontes\/\d)/.test(u));
      if (usados.length) reg.active?.postMessage({ guardar: usados });
    }, () => {});
    navigator.serviceWorker.register('sw.js').then((reg) => {
      reg.addEventListener('updatefound', () => {
        const novo = reg.installing;
        novo?.addEventListener('statechange', () => {
          if (novo.state === 'installed' && tinhaControlador) avisar('Nova versão disponível: ela abre na próxima vez.');
        });
      });
    }, () => {});
  }
  pronto.then(() => setTimeout(registrarTrabalhador, 0), registrarTrabalhador);
  setTimeout(registrarTrabalhador, 5000);
})();
