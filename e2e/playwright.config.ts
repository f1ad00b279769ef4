import { existsSync } from 'node:fs';
import { defineConfig } from '@playwright/test';

// Debian's chromium, headless, with the flags this sandboxed machine needs: no browser
// download, no background connections to the outside world. Its headless shell is the same
// engine without the full browser's window layer: the walks take a third less time with it.
// The full browser stands in where the shell is not installed.
const headlessShell = '/usr/bin/chromium-headless-shell';
const chromium = existsSync(headlessShell) ? headlessShell : '/usr/bin/chromium';
export default defineConfig({
  testDir: './tests',
  // Generous limits: the suite runs on a 2-core machine beside other builds and tests, where a
  // screen can take seconds to appear; every wait is for a condition, so a fast run stays fast.
  timeout: 60_000,
  expect: { timeout: 15_000 },
  fullyParallel: true,
  workers: 2,
  forbidOnly: !!process.env.CI,
  reporter: process.env.CI ? [['list']] : [['list'], ['html', { open: 'never' }]],
  use: {
    // A failed walk keeps its trace: every action with the page's DOM, console and requests.
    // Without the screencast's frames, which cost a walk a third of its processor time. The test
    // command (CI set) records none: its log says what failed and nobody opens a trace left on
    // that machine, while recording one for every walk cost the suite an eighth of its processor
    // time. A walk run by hand to look into a failure records it.
    trace: process.env.CI ? 'off' : { mode: 'retain-on-failure', screenshots: false },
    screenshot: 'only-on-failure',
    locale: 'ru-RU',
    viewport: { width: 1280, height: 800 },
    launchOptions: {
      executablePath: process.env.CALCORA_CHROMIUM ?? chromium,
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
});
