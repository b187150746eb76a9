// The content checks on a small page as the browser would read it: a right page passes, and
// each fault a page could have is caught (node --test).
import assert from "node:assert/strict";
import { test } from "node:test";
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

// Two sectors, races 1 and 3; race 2 sent turn 41 only. Ten planets complete a sector.
const row = (turn, sector, race, name, planets) => ({
  turn,
  sector,
  race,
  name,
  planets,
  completed: planets >= 10,
});
const census = [
  row(42, 1, 1, "Fed", 12),
  row(42, 1, 3, "Pájaro", 4),
  row(42, 2, 1, "Fed", 0),
  row(42, 2, 3, "Pájaro", 10),
];
const history = [
  row(41, 1, 1, "Fed", 11),
  row(41, 1, 2, "Lagarto", 10),
  row(41, 1, 3, "Pájaro", 2),
  row(41, 2, 1, "Fed", 1),
  row(41, 2, 2, "Lagarto", 0),
  row(41, 2, 3, "Pájaro", 3),
  ...census,
];
const report = {
  turn: 42,
  sectors: new Map([
    [
      1,
      [
        { planets: 12, completed: true },
        { planets: 4, completed: false },
      ],
    ],
    [
      2,
      [
        { planets: 0, completed: false },
        { planets: 10, completed: true },
      ],
    ],
  ]),
  totals: [12, 14],
};

const plain = (text) => ({ text, background: "rgba(0, 0, 0, 0)" });
const done = (text) => ({ text: `★ ${text}`, background: "rgb(102, 204, 238)" });
const censusTable = () => ({
  caption: "Planetas por sector",
  headingScopes: ["col", "col", "col", "row", "row", "row"],
  races: ["Fed", "Pájaro"],
  rows: [
    { heading: "1", cells: [done("12"), plain("4")] },
    { heading: "2", cells: [plain("0"), done("10")] },
  ],
  totals: { heading: "Total", cells: [plain("12"), plain("14")] },
});
const standingsRow = (race, name, cells) => ({ classes: [`r${race}`], name, cells });
const standingsTable = () => ({
  caption: "Clasificación",
  headingScopes: ["col", "col", "col", "col", "col", "col", "col", "row", "row", "row"],
  columns: [
    "Puesto",
    "Raza",
    "Sectores",
    "Cuáles",
    "Planetas",
    "Sectores desde el turno 41",
    "Planetas desde el turno 41",
  ],
  rows: [
    standingsRow(3, "Pájaro", ["1", "Pájaro", "1", "2", "14", "+1 (gana 2)", "+9"]),
    standingsRow(1, "Fed", ["2", "Fed", "1", "1", "12", "igual", "igual"]),
    { classes: ["sin-turno", "r2"], name: "Lagarto", cells: ["–", "Lagarto", "sin turno"] },
  ],
});
// Turn 41 at x 100, 42 at x 200; a value v at y 300 - 10 v (sectors) or 300 - v (planets).
const charts = () =>
  ["sectores", "planetas"].map((kind) => {
    const y = (value) => 300 - (kind === "sectores" ? 10 : 1) * value;
    const figures = {
      1: [
        [41, 1, 12],
        [42, 1, 12],
      ],
      2: [[41, 1, 10]],
      3: [
        [41, 0, 5],
        [42, 1, 14],
      ],
    };
    return {
      kind,
      title: kind,
      desc: kind,
      series: Object.entries(figures).map(([race, turns]) => {
        const markers = turns.map(([turn, sectors, planets]) => {
          const value = kind === "sectores" ? sectors : planets;
          return { turn, value, x: 100 * (turn - 40), y: y(value) };
        });
        return {
          race: Number(race),
          markers,
          vertices: markers.length > 1 ? markers.map(({ x, y }) => ({ x, y })) : [],
        };
      }),
      texts: [
        { text: "41", x: 100, y: 320 },
        { text: "42", x: 200, y: 320 },
        { text: "0", x: 80, y: 300 },
      ],
    };
  });

test("a page that says what the run's outputs say passes", () => {
  assert.deepEqual(checkCensusTable(censusTable(), census, report), []);
  assert.deepEqual(checkStandings(standingsTable(), census, report, history), []);
  assert.deepEqual(checkCharts(charts(), history), []);
  assert.deepEqual(
    checkCharts(
      [],
      history.filter((r) => r.turn === 42),
    ),
    [],
  );
});

// The standings of an English page, read in its words; a change misread is still caught.
test("an English page is read in its words", () => {
  const english = {
    ...standingsTable(),
    columns: [
      "Place",
      "Race",
      "Sectors",
      "Which",
      "Planets",
      "Sectors since turn 41",
      "Planets since turn 41",
    ],
    rows: [
      standingsRow(3, "Pájaro", ["1", "Pájaro", "1", "2", "14", "+1 (wins 2)", "+9"]),
      standingsRow(1, "Fed", ["2", "Fed", "1", "1", "12", "same", "same"]),
      { classes: ["sin-turno", "r2"], name: "Lagarto", cells: ["–", "Lagarto", "no turn"] },
    ],
  };
  useLanguage("en");
  try {
    assert.deepEqual(checkStandings(english, census, report, history), []);
    english.rows[0].cells[5] = "+1 (loses 2)";
    assert.ok(checkStandings(english, census, report, history).some((f) => /sectors/.test(f)));
    assert.ok(checkStandings(standingsTable(), census, report, history).length > 0);
  } finally {
    useLanguage("es");
  }
});

test("each fault is caught", () => {
  const cases = [
    [
      "a count",
      (p) => {
        p.census.rows[0].cells[1].text = "5";
      },
      /sector 1, Pájaro: "5"/,
    ],
    [
      "a completed cell without its mark",
      (p) => {
        p.census.rows[1].cells[1].text = "10";
      },
      /no text mark/,
    ],
    [
      "the mark on a cell that completes nothing",
      (p) => {
        p.census.rows[1].cells[0].text = "★ 0";
      },
      /the mark "★"/,
    ],
    [
      "the completed colour on another cell",
      (p) => {
        p.census.rows[0].cells[1].background = "rgb(102, 204, 238)";
      },
      /background/,
    ],
    [
      "a total",
      (p) => {
        p.census.totals.cells[0].text = "13";
      },
      /totals/,
    ],
    [
      "a header cell without scope",
      (p) => {
        p.census.headingScopes[0] = null;
      },
      /without scope/,
    ],
    [
      "a sector missing",
      (p) => {
        p.census.rows.pop();
      },
      /sector rows/,
    ],
    [
      "the sectors a race completed",
      (p) => {
        p.standings.rows[0].cells[3] = "1";
      },
      /Pájaro: .*the report has/,
    ],
    [
      "the planets of a race",
      (p) => {
        p.standings.rows[1].cells[4] = "11";
      },
      /Fed: .*the report has/,
    ],
    [
      "the ranking",
      (p) => {
        p.standings.rows.reverse();
      },
      /ranked below/,
    ],
    [
      "a change of sectors",
      (p) => {
        p.standings.rows[0].cells[5] = "+1 (gana 1)";
      },
      /sectors "\+1 \(gana 1\)"/,
    ],
    [
      "a change of planets",
      (p) => {
        p.standings.rows[1].cells[6] = "+1";
      },
      /planets "\+1"/,
    ],
    [
      "a race without a turn left out",
      (p) => {
        p.standings.rows.pop();
      },
      /races without a turn/,
    ],
    [
      "a chart's value",
      (p) => {
        p.charts[1].series[2].markers[0].value = 6;
      },
      /race 3: points/,
    ],
    [
      "a marker off its place",
      (p) => {
        p.charts[1].series[0].markers[1].y -= 5;
      },
      /off its line/,
    ],
    [
      "a point off the scale",
      (p) => {
        p.charts[0].series[1].markers[0].y += 5;
      },
      /off the axes' scale/,
    ],
    [
      "a turn written elsewhere",
      (p) => {
        p.charts[0].texts[1].x = 190;
      },
      /turn 42 not written/,
    ],
    [
      "a race's series missing",
      (p) => {
        p.charts[0].series.pop();
      },
      /series 1,2, the history has 1,2,3/,
    ],
  ];
  for (const [name, fault, expected] of cases) {
    const page = { census: censusTable(), standings: standingsTable(), charts: charts() };
    fault(page);
    const failures = [
      ...checkCensusTable(page.census, census, report),
      ...checkStandings(page.standings, census, report, history),
      ...checkCharts(page.charts, history),
    ];
    assert.ok(
      failures.some((f) => expected.test(f)),
      `${name}: ${failures.join("; ") || "no failure"}`,
    );
  }
});

// The map, the charts' tables and the layout as the browser would read them: right, then each
// fault.
const alternative = () => ({
  role: "img",
  text: "Sectores completados en el turno 42. Fed: 1. Pájaro: 2. Los demás sectores, sin completar.",
});
const chartTables = () =>
  ["sectores", "planetas"].map((kind) => ({
    kind,
    races: ["Fed", "Lagarto", "Pájaro"],
    rows: [
      { turn: "41", cells: kind === "sectores" ? ["1", "1", "0"] : ["12", "10", "5"] },
      { turn: "42", cells: kind === "sectores" ? ["1", "–", "1"] : ["12", "–", "14"] },
    ],
  }));
const box = { left: 0, right: 300, top: 100, bottom: 500 };
const sticky = () => ({
  census: {
    rowWhat: "sector",
    scrolledDown: 400,
    scrolledRight: 200,
    box,
    heading: { left: 50, right: 120, top: 100, bottom: 130 },
    rowHeading: { left: 0, right: 50, top: 460, bottom: 490 },
  },
  standings: {
    rowWhat: "race",
    scrolledDown: 0,
    scrolledRight: 300,
    box,
    heading: { left: 60, right: 200, top: 100, bottom: 130 },
    rowHeading: { left: 60, right: 200, top: 140, bottom: 170 },
  },
});
const regions = () => [{ what: "section.marco", role: "region", label: "Tabla", tabindex: "0" }];
const mapTexts = () => [{ text: "Fed", height: 12 }];

test("the map's alternative, the charts' tables and the layout: right passes, each fault caught", () => {
  const check = (p) => [
    ...checkMapAlternative(p.alternative, census),
    ...checkChartTables(p.tables, history),
    ...checkStickyHeadings(p.sticky),
    ...checkScrollRegions(p.regions),
    ...checkMapTexts(p.mapTexts, 9.5),
  ];
  const right = () => ({
    alternative: alternative(),
    tables: chartTables(),
    sticky: sticky(),
    regions: regions(),
    mapTexts: mapTexts(),
  });
  assert.deepEqual(check(right()), []);
  const cases = [
    ["the map named by nothing", (p) => (p.alternative.text = ""), /no text alternative/],
    ["a completed sector left unsaid", (p) => (p.alternative.text = "Fed: 1."), /Pájaro completed 2/],
    ["no map", (p) => (p.alternative = null), /no map/],
    ["a table's figure", (p) => (p.tables[1].rows[0].cells[2] = "6"), /planetas table, turn 41/],
    ["a turn not sent shown as a figure", (p) => (p.tables[0].rows[1].cells[1] = "0"), /turn 42/],
    ["a table missing", (p) => p.tables.pop(), /no table of the planetas chart/],
    ["the header row scrolled away", (p) => (p.sticky.census.heading.top = 20), /header row leaves/],
    ["the sector column scrolled away", (p) => (p.sticky.census.rowHeading.left = -150), /sector column/],
    ["the race column scrolled away", (p) => (p.sticky.standings.rowHeading.right = 320), /race column/],
    ["a scrolling box without a name", (p) => (p.regions[0].label = ""), /scrolls without a name/],
    ["a box the keyboard cannot scroll", (p) => (p.regions[0].tabindex = null), /scrolls without/],
    ["a map text too small", (p) => p.mapTexts.push({ text: "12", height: 6 }), /under 9.5 px/],
  ];
  for (const [name, fault, expected] of cases) {
    const page = right();
    fault(page);
    const failures = check(page);
    assert.ok(
      failures.some((f) => expected.test(f)),
      `${name}: ${failures.join("; ") || "no failure"}`,
    );
  }
});
