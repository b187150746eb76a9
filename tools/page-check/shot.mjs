// Screenshots of a page as a reader first sees it (its folded parts folded), for doc/ and for
// looking at: node shot.mjs PAGE PNG WIDTH [light|dark|forced] [grey] [TOP HEIGHT]
// A height clips the shot to that band of the page from TOP; "grey" takes it desaturated, to see
// what the page says without colour.
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { emulateScheme, openPage, startBrowser } from "./browser.mjs";

const [pagePath, png, width, scheme = "light", grey = "", top = "0", height = ""] =
  process.argv.slice(2);
const started = await startBrowser();
try {
  const url = pathToFileURL(resolve(pagePath)).href;
  const { page } = await openPage(started.browser, url, { width: Number(width), scripts: true });
  await emulateScheme(page, scheme);
  if (grey === "grey") await page.addStyleTag({ content: "html{filter:grayscale(1)}" });
  const options = { path: png, fullPage: !height };
  if (height) delete options.fullPage;
  if (height) {
    options.captureBeyondViewport = true;
    options.clip = { x: 0, y: Number(top), width: Number(width), height: Number(height) };
  }
  await page.screenshot(options);
} finally {
  await started.close();
}
