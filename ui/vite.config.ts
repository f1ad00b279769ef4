import { readdirSync, readFileSync } from 'node:fs';
import { defineConfig } from 'vitest/config';

// What a test file may leave behind for the next file in the same module graph: module mocks,
// spies, fake timers, stored values, changed globals. Files that do none of it share one graph
// (loading React and the model anew for each file was two thirds of the unit tests' processor
// time); the others each get a fresh one.
const LEAVES_STATE = /vi\.(mock|doMock|spyOn|stubGlobal|stubEnv|useFakeTimers|hoisted)|localStorage|sessionStorage|matchMedia|documentElement|globalThis|window\.[A-Za-z]+ *=/;
const srcDir = new URL('./src/', import.meta.url);
const testFiles = readdirSync(srcDir, { recursive: true, encoding: 'utf8' })
  .filter((f) => /\.test\.tsx?$/.test(f))
  .map((f) => f.replaceAll('\\', '/'));
const isolatedFiles = testFiles.filter((f) => LEAVES_STATE.test(readFileSync(new URL(f, srcDir), 'utf8')));
const sharedFiles = testFiles.filter((f) => !isolatedFiles.includes(f));

// One script and one style sheet with fixed names: the native build compiles exactly
// these files into the program.
export default defineConfig({
  // Absolute asset paths: the page is also loaded at deep addresses such as /editor/5.
  base: '/',
  oxc: { jsx: { runtime: 'automatic' } },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    cssCodeSplit: false,
    assetsInlineLimit: 100_000_000,
    modulePreload: false,
    rolldownOptions: {
      // The icon package marks its modules "use client", which means nothing in one bundle.
      onwarn(warning, warn) {
        if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
      },
      output: {
        codeSplitting: false,
        entryFileNames: 'assets/index.js',
        assetFileNames: (info) => (info.names?.[0]?.endsWith('.css') ? 'assets/index.css' : 'assets/[name][extname]'),
      },
    },
  },
  test: {
    // Most tests are of pure model modules; files that need a document say so in their first
    // line (happy-dom: its document is set up in half of jsdom's time, which was most of
    // these tests' time).
    environment: 'node',
    // Worker threads: a child process per file cost the suite a quarter more processor time.
    pool: 'threads',
    projects: [
      { extends: true, test: { name: 'shared', include: sharedFiles.map((f) => `src/${f}`), isolate: false } },
      { extends: true, test: { name: 'isolated', include: isolatedFiles.map((f) => `src/${f}`) } },
    ],
  },
});
