// Fetches and compiles the module for the page, then starts it once here, off the page's thread.
// V8 compiles each WebAssembly function on its first call, on the thread that makes it, and
// instances of one compiled module share that code: once this start has run, the page's own
// start finds its functions compiled. Nothing here is kept; the worker ends after one start.
'use strict';
// The module goes to the page as soon as it is compiled; the loader is imported only then, as
// importing it blocks this thread (the module's response would wait for it).
const compilado = WebAssembly.compileStreaming(fetch('promessas-web.wasm'));
compilado.then((modulo) => postMessage({ modulo }), (e) => postMessage({ erro: String(e) }));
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
    // What the page's start runs: the scene, then its first view (all but the choice lists).
    const app = m._promessas_nova();
    m._promessas_iniciar(app, 1);
    m._promessas_mudancas(app);
    m._promessas_vista(app, 0x3fff & ~64);
  })
  .catch(() => { /* the page starts all the same, only less quickly */ })
  .finally(() => close());
