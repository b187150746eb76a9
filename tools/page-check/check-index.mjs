// Checks the archive's index of turns (RESULT-TURNOS.HTML) in headless Chromium: the validator,
// no script, no request leaving the page, each turn linked to a page of the archive, no page
// wider than the window, no cell of the table drawn over another, and axe-core at 320, 375 and
// 1280 pixels, light and dark.
//
//   node check-index.mjs --page RESULT-TURNOS.HTML [--label TEXT]
//
// Prints one line per check, then "N passed, N failed"; exits 1 when a check failed.
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { HtmlValidate } from "html-validate";
import { openPage, startBrowser } from "./browser.mjs";
import { axeSource, startTally } from "./tally.mjs";

const { values: options } = parseArgs({
  options: { page: { type: "string" }, label: { type: "string", default: "" } },
});
if (!options.page) {
  console.error("check-index.mjs: --page is missing");
  process.exit(2);
}
const pageUrl = pathToFileURL(resolve(options.page)).href;

const { record, finish } = startTally(options.label);

const validator = new HtmlValidate({
  extends: ["html-validate:standard", "html-validate:a11y", "html-validate:document"],
});
const validated = await validator.validateFile(options.page);
record(
  "the validator finds no error",
  validated.results.flatMap((file) =>
    file.messages
      .filter((m) => m.severity === 2)
      .map((m) => `line ${m.line}:${m.column} ${m.ruleId}: ${m.message}`),
  ),
);

const started = await startBrowser();
try {
  const { page, refused } = await openPage(started.browser, pageUrl, {
    width: 1280,
    scripts: false,
  });
  const links = await page.evaluate(() =>
    [...document.querySelectorAll("tbody th a")].map((a) => a.getAttribute("href")),
  );
  const linkFailures = links.length === 0 ? ["no turn is linked"] : [];
  for (const href of links)
    if (!/^[A-Z0-9_]+-[0-9]{4}\.HTML$/.test(href)) linkFailures.push(`a link to ${href}`);
  record("each turn links to its page, relative", linkFailures);
  record(
    "no script",
    (await page.evaluate(() => document.querySelectorAll("script,iframe,object,embed").length)) > 0
      ? ["an active element"]
      : [],
  );
  record(
    "no request leaves the page",
    refused.map((url) => `request for ${url}`),
  );
  await page.close();
  for (const width of [320, 375, 1280]) {
    for (const scheme of ["light", "dark"]) {
      const opened = await openPage(started.browser, pageUrl, { width, scripts: true });
      await opened.page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      const wide = await opened.page.evaluate(
        () => document.documentElement.scrollWidth > window.innerWidth,
      );
      // Each cell of a row where the row lays it out, none over the next (sticky cells included).
      const overlaps = await opened.page.evaluate(() =>
        [...document.querySelectorAll("table tr")].flatMap((row) => {
          const cells = [...row.children].map((cell) => cell.getBoundingClientRect());
          return cells.slice(1).flatMap((cell, k) =>
            cells[k].right > cell.left + 1
              ? [`row ${row.rowIndex}: cell ${k + 1} reaches over cell ${k + 2}`]
              : [],
          );
        }),
      );
      await opened.page.evaluate(axeSource);
      const violations = await opened.page.evaluate(
        async () => (await globalThis.axe.run(document)).violations,
      );
      await opened.page.close();
      const name = `no serious accessibility violation, no overflow, no cell over another`;
      record(`${name}, ${scheme}, ${width} px`, [
        ...(wide ? ["the page is wider than the window"] : []),
        ...overlaps,
        ...opened.refused.map((url) => `a request left the page: ${url}`),
        ...violations
          .filter((v) => v.impact === "serious" || v.impact === "critical")
          .map((v) => `${v.impact} ${v.id} on ${v.nodes.length} elements: ${v.help}`),
      ]);
    }
  }
} finally {
  await started.close();
}
finish();
