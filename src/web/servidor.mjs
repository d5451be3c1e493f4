// A small static server for the built site, on 127.0.0.1 only: gzip for text and the module,
// the right types for the module and the manifest, no caching (the service worker caches).
//   node servidor.mjs SITE_DIR [PORT]     (PORT 0 picks a free one; the address is printed)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TIPOS = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.otf': 'font/otf', '.woff': 'font/woff', '.woff2': 'font/woff2',
};
const COMPRIMIR = new Set(['.html', '.js', '.mjs', '.css', '.json', '.txt', '.webmanifest', '.wasm', '.svg', '.ttf', '.otf']);

// `extras`: files served beside (or instead of) the site's ({'/caminho.html': 'text'}, typed by their
// extension), for measurements.
// The server counts the bytes of the bodies it sends in `server.enviados`.
export function servir(raiz, porta = 0, host = '127.0.0.1', extras = {}) {
  const base = resolve(raiz);
  const gz = new Map();
  const server = createServer(async (req, res) => {
    try {
      let caminho = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (Object.hasOwn(extras, caminho)) {
        const corpo = Buffer.from(extras[caminho]);
        server.enviados += corpo.length;
        const tipo = TIPOS[extname(caminho).toLowerCase()] || TIPOS['.html'];
        res.writeHead(200, { 'Content-Type': tipo, 'Cache-Control': 'no-cache', 'Content-Length': corpo.length }).end(corpo);
        return;
      }
      if (caminho.endsWith('/')) caminho += 'index.html';
      const arquivo = normalize(join(base, caminho));
      if (arquivo !== base && !arquivo.startsWith(base + sep)) { res.writeHead(403).end(); return; }
      const st = await stat(arquivo).catch(() => null);
      if (!st || !st.isFile()) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('404'); return; }
      const ext = extname(arquivo).toLowerCase();
      let corpo = await readFile(arquivo);
      const headers = { 'Content-Type': TIPOS[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff' };
      if (COMPRIMIR.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const chave = arquivo + ':' + st.mtimeMs;
        if (!gz.has(chave)) gz.set(chave, gzipSync(corpo, { level: 9 }));
        corpo = gz.get(chave);
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      }
      headers['Content-Length'] = corpo.length;
      if (req.method !== 'HEAD') server.enviados += corpo.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : corpo);
    } catch {
      res.writeHead(400).end();
    }
  });
  server.enviados = 0;
  return new Promise((ok) => server.listen(porta, host, () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [raiz, porta = '8080'] = process.argv.slice(2);
  if (!raiz) { console.error('usage: node servidor.mjs SITE_DIR [PORT]'); process.exit(2); }
  const s = await servir(raiz, Number(porta));
  console.log(`Promessas: http://127.0.0.1:${s.address().port}/`);
}
