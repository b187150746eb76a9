// Headless Chromium, started by puppeteer-core: the browser is the reader's (found on PATH or
// named by QUORBIX_CHROMIUM), never one puppeteer fetches.
import { accessSync, constants, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";

// The Chromium to run: QUORBIX_CHROMIUM, else the first of the usual names on PATH.
export function findChromium() {
  if (process.env.QUORBIX_CHROMIUM) return process.env.QUORBIX_CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here: the next one
      }
    }
  }
  throw new Error("no Chromium on PATH (install Debian's chromium, or set QUORBIX_CHROMIUM)");
}

// Starts Chromium with a new empty profile and no network of its own: the background services
// that would reach out at every start are off, so that the only requests are the page's.
export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "quorbix-page-check-"));
  const args = [
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
  ];
  // Chromium refuses to start as root with its sandbox; other users keep it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    protocolTimeout: 30000,
    userDataDir: profile,
    args,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens `url` in a new tab `width` pixels wide; every request but the page itself is refused
// and recorded in the returned `refused`.
export async function openPage(browser, url, { width, scripts }) {
  const page = await browser.newPage();
  await page.setViewport({ width, height: 900 });
  await page.setJavaScriptEnabled(scripts);
  const refused = [];
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (request.url() === url) {
      request.continue();
    } else {
      refused.push(request.url());
      request.abort("blockedbyclient");
    }
  });
  await page.goto(url, { waitUntil: "load" });
  return { page, refused };
}

// Shows `page` in a colour scheme: "light" or "dark" as the reader's setting, or "forced" for the
// system's forced colours (which Puppeteer's own emulation does not know: Chromium's protocol
// is asked directly).
export async function emulateScheme(page, scheme) {
  const features =
    scheme === "forced"
      ? [{ name: "forced-colors", value: "active" }]
      : [{ name: "prefers-color-scheme", value: scheme }];
  const session = await page.createCDPSession();
  await session.send("Emulation.setEmulatedMedia", { features });
}
