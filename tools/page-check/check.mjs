// Checks one standings page in headless Chromium against the outputs of the same run:
//
//   node check.mjs --page RESULT.HTML --census RESULT.CSV [--report RESULT.TXT(as UTF-8)]
//                  [--history HISTORIA.CSV] [--shots FOLDER] [--label TEXT]
//
// Without --report (a game whose text report cannot show every race), the census file stands
// for it. The page is read at 320, 375 and 1280 pixels, in light, dark and forced colours.
// Prints one line per check ("ok" or "FAIL" with what is wrong), then "N passed, N failed";
// exits 1 when a check failed or could not run (an error then says why), 2 on a wrong command.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import { HtmlValidate } from "html-validate";
import { emulateScheme, openPage, startBrowser } from "./browser.mjs";
import { axeSource, startTally } from "./tally.mjs";
import {
  checkCensusTable,
  checkCharts,
  checkChartTables,
  checkMapAlternative,
  checkMapTexts,
  checkScrollRegions,
  checkStandings,
  checkStickyHeadings,
  useLanguage,
} from "./content-checks.mjs";
import {
  openAllDetails,
  readActiveContent,
  readCensusTable,
  readCharts,
  readChartTables,
  readLayout,
  readMapAlternative,
  readMapTexts,
  readScrollRegions,
  readStandingsTable,
  readStickyHeadings,
} from "./page-reading.mjs";
import { readCensusRows, readTextReport, reportFromCensus } from "./sources.mjs";

const { values: options } = parseArgs({
  options: {
    page: { type: "string" },
    census: { type: "string" },
    report: { type: "string" },
    history: { type: "string" },
    shots: { type: "string" },
    label: { type: "string", default: "" },
  },
});
for (const required of ["page", "census"]) {
  if (!options[required]) {
    console.error(`check.mjs: --${required} is missing`);
    process.exit(2);
  }
}
const pageUrl = pathToFileURL(resolve(options.page)).href;
const census = readCensusRows(options.census);
const report = options.report
  ? readTextReport(readFileSync(options.report, "utf8"))
  : reportFromCensus(census);
const history = options.history ? readCensusRows(options.history) : null;
// The page's words are read in its language, as its root element names it.
useLanguage(/<html lang="([a-z]+)"/.exec(readFileSync(options.page, "utf8"))?.[1]);

const { record, finish } = startTally(options.label);

// The validator's errors under the rules of HTML itself, of accessibility and of a whole
// document; its house-style rules (how void elements close, inline style) are no fault.
async function validate() {
  const validator = new HtmlValidate({
    extends: ["html-validate:standard", "html-validate:a11y", "html-validate:document"],
  });
  const result = await validator.validateFile(options.page);
  return result.results.flatMap((file) =>
    file.messages
      .filter((m) => m.severity === 2)
      .map((m) => `line ${m.line}:${m.column} ${m.ruleId}: ${m.message}`),
  );
}

// The widths the page is read at (the smallest phones, a common phone, a desktop), and the
// colour schemes.
const kWidths = [320, 375, 1280];
const kSchemes = ["light", "dark", "forced"];

// axe-core's serious and critical violations in the page as it is shown, light, dark or in
// forced colours, in a window `width` pixels wide (on a phone the tables scroll in their boxes),
// its folded parts open.
async function accessibilityFailures(browser, scheme, width) {
  const { page, refused } = await openPage(browser, pageUrl, { width, scripts: true });
  await emulateScheme(page, scheme);
  await page.evaluate(openAllDetails);
  await page.evaluate(axeSource);
  const violations = await page.evaluate(
    async () => (await globalThis.axe.run(document)).violations,
  );
  await page.close();
  return [
    ...refused.map((url) => `a request left the page: ${url}`),
    ...violations
      .filter((v) => v.impact === "serious" || v.impact === "critical")
      .map(
        (v) =>
          `${v.impact} ${v.id} on ${v.nodes.length} elements, as ${v.nodes[0].target.join(" ")}: ${v.help}`,
      ),
  ];
}

// The page's width and the census table's box at a window `width` pixels wide: on a phone the
// table scrolls inside its box with the sector column kept in view, on a desktop it fits.
function layoutFailures(layout, width) {
  const failures = [];
  if (layout.documentWidth > layout.viewport) {
    failures.push(
      `the page is ${layout.documentWidth} px wide in a window of ${layout.viewport}, up to: ${layout.widest.join(", ")}`,
    );
  }
  const box = layout.box;
  if (!box) return [...failures, "no census table"];
  if (box.right > layout.viewport + 0.5)
    failures.push(`the census table's box ends at ${box.right} px`);
  if (box.scrollWidth > box.clientWidth) {
    if (!["auto", "scroll"].includes(box.overflowX))
      failures.push(`the census table overflows a box with overflow-x ${box.overflowX}`);
    if (box.scrolledBy <= 0) failures.push("the census table's box does not scroll");
    if (box.sectorCellLeft < box.left - 0.5 || box.sectorCellRight > box.right + 0.5)
      failures.push("the sector column leaves the box when the table is scrolled to its end");
  }
  if (width >= 1280 && box.scrollWidth > box.clientWidth)
    failures.push(`the census table needs ${box.scrollWidth} px in a box of ${box.clientWidth}`);
  return failures;
}

const started = await startBrowser();
try {
  record("the validator finds no error", await validate());

  // Read with scripts off: what the checks find is there without any.
  const { page, refused } = await openPage(started.browser, pageUrl, {
    width: 1280,
    scripts: false,
  });
  record("no script and no embedded document", await page.evaluate(readActiveContent));
  record(
    "the map has a text alternative that says who completed which sectors",
    checkMapAlternative(await page.evaluate(readMapAlternative), census),
  );
  await page.evaluate(openAllDetails);
  record(
    "the census table is the census",
    checkCensusTable(await page.evaluate(readCensusTable), census, report),
  );
  record(
    "the standings are the report's",
    checkStandings(await page.evaluate(readStandingsTable), census, report, history),
  );
  record("the charts are the history", checkCharts(await page.evaluate(readCharts), history));
  record(
    "the charts' tables are the history",
    checkChartTables(await page.evaluate(readChartTables), history),
  );
  for (const width of kWidths) {
    await page.setViewport({ width, height: 900 });
    record(`the layout at ${width} px`, layoutFailures(await page.evaluate(readLayout), width));
    record(
      `every scrolling box is a named region, ${width} px`,
      checkScrollRegions(await page.evaluate(readScrollRegions)),
    );
    record(
      `headings stay in view in scrolled tables, ${width} px`,
      checkStickyHeadings(await page.evaluate(readStickyHeadings)),
    );
    if (width === 375)
      record("the map's texts are readable at 375 px", checkMapTexts(await page.evaluate(readMapTexts), 9.5));
    if (options.shots)
      await page.screenshot({ path: `${options.shots}/page-${width}.png`, fullPage: true });
  }
  record(
    "no request leaves the page",
    refused.map((url) => `request for ${url}`),
  );
  await page.close();

  for (const width of kWidths) {
    for (const scheme of kSchemes) {
      record(
        `no serious accessibility violation, ${scheme}, ${width} px`,
        await accessibilityFailures(started.browser, scheme, width),
      );
    }
  }
} finally {
  await started.close();
}
finish();
