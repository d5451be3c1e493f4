// Fetches and compiles the module for the page, then starts it once here, off the page's thread.
// V8 compiles each WebAssembly function on its first call, on the thread that makes it, and
// instances of one compiled module share that code: once this start has run, the page's own
// start finds its functions compiled. Nothing here is kept; the worker ends after one start.
'use strict';
// The module goes to the page as soon as it is compiled; the loader is imported only then, as
// importing it blocks this thread (the module's response would wait for it).
const compilado = WebAssembly.compileStreaming(fetch('promessas-web.wasm'));
compilado.then((modulo) => postMessage({ modulo }), (e) => postMessage({ erro: String(e) }));
// The files the page keeps, read as the page reads them (nothing here writes to the database).
const arquivos = new Promise((res) => {
  const r = indexedDB.open('promessas', 1);
  r.onupgradeneeded = () => r.result.createObjectStore('arquivos');
  r.onsuccess = () => {
    const db = r.result, t = db.transaction('arquivos', 'readonly'), s = t.objectStore('arquivos');
    const nomes = s.getAllKeys(), dados = s.getAll();
    t.oncomplete = () => { db.close(); res(nomes.result.map((n, i) => [n, dados.result[i]])); };
    t.onerror = () => { db.close(); res([]); };
  };
  r.onerror = () => res([]);
}).catch(() => []);
compilado
  .then((modulo) => {
    importScripts('promessas-web.js');
    return PromessasModulo({
      instantiateWasm(imports, receber) {
        WebAssembly.instantiate(modulo, imports).then((instancia) => receber(instancia, modulo));
        return {};
      },
      print() {}, printErr() {},
    });
  })
  .then((m) => {
    // What the page's start runs: the scene, the menu's signature (compared with the one the build
    // wrote into the page), then its first view (all but the choice lists), each result's length.
    const iniciar = () => {
      const app = m._promessas_nova();
      m._promessas_iniciar(app, 1);
      m._promessas_mudancas(app);
      m._promessas_assinatura_menu(app);
      m._promessas_tamanho();
      m._promessas_vista(app, 0x3fff & ~64);
    };
    iniciar();
    // Then once more over the files the page keeps, so reading a kept list is compiled too. Not
    // waited for before the first: on a first visit the database's creation waits for the page.
    return arquivos.then((guardados) => {
      if (!guardados.length) return;
      for (const [nome, bytes] of guardados) {
        if (typeof nome === 'string' && !nome.includes('/') && !nome.startsWith('.')) m.FS.writeFile('/dados/' + nome, bytes);
      }
      iniciar();
    });
  })
  .catch(() => { /* the page starts all the same, only less quickly */ })
  .finally(() => close());
