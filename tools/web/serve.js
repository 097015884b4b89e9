// A static server for the browser build, on 127.0.0.1 only.
//   node tools/web/serve.js DIR [PORT]     serves DIR and prints its address (PORT 0: any free one)
// The page needs no cross-origin isolation (the build has no threads), but it is served with it
// (COOP/COEP) so a threaded build would run the same way. Only files inside DIR are served.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

function createServer(dir) {
  const root = fs.realpathSync(dir);
  return http.createServer((req, res) => {
    const headers = {
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cache-Control': 'no-cache',
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, headers);
      return res.end();
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      res.writeHead(400, headers);
      return res.end();
    }
    if (rel.endsWith('/')) rel += 'index.html';
    // Resolved and checked against the root, links included: nothing outside DIR is served.
    let file;
    try {
      file = fs.realpathSync(path.join(root, path.normalize(rel)));
    } catch (e) {
      file = null;
    }
    if (!file || (file !== root && !file.startsWith(root + path.sep)) || !fs.statSync(file).isFile()) {
      res.writeHead(404, headers);
      return res.end('not found');
    }
    headers['Content-Type'] = TYPES[path.extname(file)] || 'application/octet-stream';
    headers['Content-Length'] = fs.statSync(file).size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(file).pipe(res);
  });
}

// Resolves with the server and its address once it listens.
function listen(dir, port) {
  return new Promise((resolve, reject) => {
    const server = createServer(dir);
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

module.exports = { createServer, listen };

if (require.main === module) {
  const dir = process.argv[2];
  const port = Number(process.argv[3] || 8080);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve.js: no page in ${dir || '(none)'}: run make web first`);
    process.exit(1);
  }
  listen(dir, port).then(({ url }) => {
    console.log(`Pinstring in the browser: ${url}  (Ctrl+C stops)`);
  }, (e) => {
    console.error(`serve.js: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
