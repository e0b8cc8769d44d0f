// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Makes the one-file page: the built site's index.html with its style sheet, its scripts and
// the WebAssembly inlined, so that it runs opened from a file (file://), where a browser loads
// no module, no worker and no .wasm from beside it. esbuild bundles the worker's modules, with
// the module whose .wasm is inlined (Emscripten's single-file link) in place of the site's,
// into one script, and then the page's, with that script inlined as the text that the page
// starts its worker from (a Blob: a browser starts no worker from a file:// address). The
// site's manifest and service worker have no meaning for a file and are left out.
//   node single_file.mjs SITE_DIR SINGLE_CORE_MJS OUTPUT_HTML
import { build } from 'esbuild';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

const [site, singleCore, output] = process.argv.slice(2).map((path) => resolve(path));
if (!output) {
  console.error('usage: node single_file.mjs SITE_DIR SINGLE_CORE_MJS OUTPUT_HTML');
  process.exit(2);
}

// `plugin` puts the one-file page's own modules in place of the site's.
async function Bundle(entry, plugin, options = {}) {
  const bundled = await build({
    entryPoints: [join(site, entry)],
    bundle: true,
    format: 'esm',
    ...options,
    target: 'es2022',
    platform: 'browser',
    minify: true,
    write: false,
    logLevel: 'warning',
    plugins: [plugin],
  });
  return bundled.outputFiles[0].text;
}

const worker = await Bundle('core_worker.js', {
  name: 'single-core',
  setup(b) {
    b.onResolve({ filter: /(^|\/)dat_core\.mjs$/ }, () => ({ path: singleCore }));
  },
}, { format: 'iife', define: { 'import.meta.url': 'self.location.href' } });
const script = await Bundle('main.js', {
  name: 'single-worker',
  setup(b) {
    b.onResolve({ filter: /(^|\/)core_start\.js$/ }, () => ({ path: 'core_start', namespace: 'single' }));
    b.onLoad({ filter: /^core_start$/, namespace: 'single' }, () => ({
      contents: `const kWorker = ${JSON.stringify(worker)};
export function StartCore() {
  const url = URL.createObjectURL(new Blob([kWorker], { type: 'text/javascript' }));
  return new Worker(url);
}`,
      loader: 'js',
    }));
  },
});
const style = readFileSync(join(site, 'page.css'), 'utf8');
const icon = readFileSync(join(site, 'icons', 'datmanager-192.png')).toString('base64');

// Inlined text ends its element only where it says so: a script or style holding the closing
// tag would cut the page short.
if (/<\/script/i.test(script) || /<\/style/i.test(style)) {
  throw new Error('an inlined script or style sheet holds its own closing tag');
}

let html = readFileSync(join(site, 'index.html'), 'utf8');
const replacements = [
  [/<link rel="manifest"[^>]*>\s*/, ''],
  [/<link rel="apple-touch-icon"[^>]*>\s*/, ''],
  [/<link rel="icon"[^>]*>/, `<link rel="icon" type="image/png" href="data:image/png;base64,${icon}">`],
  [/<link rel="stylesheet" href="page.css">/, () => `<style>\n${style}</style>`],
  [/<script type="module" src="main.js"><\/script>/, () => `<script type="module">${script}</script>`],
];
for (const [pattern, replacement] of replacements) {
  if (!pattern.test(html)) throw new Error(`index.html has nothing that matches ${pattern}`);
  html = html.replace(pattern, replacement);
}
mkdirSync(dirname(output), { recursive: true });
writeFileSync(output, html);
