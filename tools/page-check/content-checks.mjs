// The page's content against the run's other outputs. Each check takes what the browser read
// (page-reading.mjs) and the independent record (sources.mjs), and returns its failures as
// sentences; an empty list is a pass.
import { racesOf } from "./sources.mjs";

// The page's words the checks read, in each language a page is written in (its lang).
const kWords = {
  es: {
    same: "igual",
    won: "gana",
    lost: "pierde",
    and: "y",
    columns: ["Sectores", "Cuáles", "Planetas"],
    none: "ninguno",
    since: (what, turn) => `${what} desde el turno ${turn}`,
    isNew: /nueva/,
    noTurn: /sin turno/,
    noSector: /Ningún sector/,
  },
  en: {
    same: "same",
    won: "wins",
    lost: "loses",
    and: "and",
    columns: ["Sectors", "Which", "Planets"],
    none: "none",
    since: (what, turn) => `${what} since turn ${turn}`,
    isNew: /new/,
    noTurn: /no turn/,
    noSector: /No sector/,
  },
};
let words = kWords.es;

// Reads the page's words in the language `lang` ("es", "en") names; Spanish for another.
export function useLanguage(lang) {
  words = kWords[lang] ?? kWords.es;
}

// The numbers written in a text: "1, 3 y 7" gives [1, 3, 7].
const numbersIn = (text) => (text.match(/\d+/g) ?? []).map(Number);
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const raceOfRow = (row) => Number(row.classes.find((c) => /^r\d+$/.test(c))?.slice(1));

// Every header cell of a table says what it heads: a column or a row.
function checkScopes(table, what) {
  const missing = table.headingScopes.filter((scope) => scope !== "col" && scope !== "row");
  const failures = missing.length ? [`${what}: ${missing.length} header cells without scope`] : [];
  if (!table.caption) failures.push(`${what}: no caption`);
  return failures;
}

// The census table against the census CSV: the races and sectors in order, each cell's count,
// completed cells marked by a text mark and by a background that no other cell has, and the
// totals against the text report's.
export function checkCensusTable(table, census, report) {
  if (!table) return ["no census table (table.censo)"];
  const failures = checkScopes(table, "census table");
  const races = racesOf(census);
  if (
    !same(
      table.races,
      races.map((r) => r.name),
    )
  )
    failures.push(
      `census table: races ${table.races.join("|")}, the census has ${races.map((r) => r.name).join("|")}`,
    );
  const sectors = [...new Set(census.map((row) => row.sector))].sort((a, b) => a - b);
  if (
    !same(
      table.rows.map((row) => row.heading),
      sectors.map(String),
    )
  )
    failures.push(
      `census table: sector rows ${table.rows.map((row) => row.heading).join(",")}, the census has ${sectors.join(",")}`,
    );
  if (failures.length) return failures;

  const marks = { completed: new Set(), plain: new Set() };
  const backgrounds = { completed: new Set(), plain: new Set() };
  for (const row of census) {
    const cell =
      table.rows[sectors.indexOf(row.sector)].cells[races.findIndex((r) => r.race === row.race)];
    const where = `census table, sector ${row.sector}, ${row.name}`;
    if (!same(numbersIn(cell.text), [row.planets]))
      failures.push(`${where}: "${cell.text}", the census has ${row.planets}`);
    const kind = row.completed ? "completed" : "plain";
    marks[kind].add(cell.text.replace(/\d+/g, "").replace(/\s+/g, ""));
    backgrounds[kind].add(cell.background);
  }
  if (marks.completed.has("")) failures.push("census table: a completed cell has no text mark");
  for (const mark of marks.completed) {
    if (marks.plain.has(mark))
      failures.push(`census table: the mark "${mark}" is on cells that complete nothing too`);
  }
  for (const background of backgrounds.completed) {
    if (backgrounds.plain.has(background))
      failures.push(`census table: the background ${background} is on completed and other cells`);
  }
  const totals = table.totals?.cells.map((cell) => numbersIn(cell.text));
  if (
    !same(
      totals,
      report.totals.map((total) => [total]),
    )
  )
    failures.push(
      `census table: totals ${JSON.stringify(totals)}, the report has ${report.totals.join(",")}`,
    );
  return failures;
}

// Each race's figures in a turn of a census or history: race -> {name, sectors, planets}.
function figuresOf(rows, turn) {
  const figures = new Map();
  for (const row of rows.filter((r) => r.turn === turn)) {
    const race = figures.get(row.race) ?? { name: row.name, sectors: [], planets: 0 };
    race.planets += row.planets;
    if (row.completed) race.sectors.push(row.sector);
    figures.set(row.race, race);
  }
  return figures;
}

// "+2 (gana 3 y 7, pierde 1)", "−15", "igual": the change and the sectors won and lost.
function readChange(text) {
  const amount = new RegExp(`^(${words.same}|[+\u2212]\\d+)`).exec(text)?.[1];
  if (amount === undefined) return null;
  const list = (word) =>
    numbersIn(new RegExp(`${word} (\\d+(?:(?:, | ${words.and} )\\d+)*)`).exec(text)?.[1] ?? "");
  const change = amount === words.same ? 0 : Number(amount.replace("\u2212", "-"));
  return { change, won: list(words.won), lost: list(words.lost) };
}

// The standings against the text report (each present race's completed sectors and planets,
// ranked) and, with a history, against the previous turn in it: the changes, and the races that
// sent no turn this time.
export function checkStandings(table, census, report, history) {
  if (!table) return ["no standings table (table.clasificacion)"];
  const failures = checkScopes(table, "standings");
  const column = (heading) => table.columns.indexOf(heading);
  const [sectorsAt, whichAt, planetsAt] = words.columns.map(column);
  if (Math.min(sectorsAt, whichAt, planetsAt) < 0)
    return [...failures, `standings: columns ${table.columns.join("|")}`];

  const races = racesOf(census);
  const expected = new Map(
    races.map(({ race, name }, index) => {
      const sectors = [...report.sectors]
        .filter(([, cells]) => cells[index].completed)
        .map(([sector]) => sector);
      return [race, { name, sectors, planets: report.totals[index] }];
    }),
  );
  const rows = table.rows.filter((row) => !row.classes.includes("sin-turno"));
  if (
    !same(
      rows.map(raceOfRow).sort((a, b) => a - b),
      races.map((r) => r.race),
    )
  )
    failures.push(
      `standings: rows for races ${rows.map(raceOfRow)}, the report has ${races.map((r) => r.race)}`,
    );
  let above = null;
  for (const row of rows) {
    const want = expected.get(raceOfRow(row));
    if (!want) continue;
    const got = {
      name: row.name,
      sectors: row.cells[whichAt] === words.none ? [] : numbersIn(row.cells[whichAt]),
      planets: Number(row.cells[planetsAt]),
    };
    if (Number(row.cells[sectorsAt]) !== want.sectors.length || !same(got, want))
      failures.push(
        `standings, ${row.name}: ${row.cells.join(" | ")}; the report has ${JSON.stringify(want)}`,
      );
    if (
      above &&
      (above.sectors.length < want.sectors.length ||
        (above.sectors.length === want.sectors.length && above.planets < want.planets))
    )
      failures.push(`standings: ${row.name} is ranked below ${above.name} with more`);
    above = want;
  }

  const turns = [...new Set((history ?? []).map((row) => row.turn))].filter(
    (turn) => turn < report.turn,
  );
  const withoutTurn = table.rows.filter((row) => row.classes.includes("sin-turno"));
  if (turns.length === 0) {
    if (withoutTurn.length)
      failures.push("standings: races without a turn, and no earlier turn to have one in");
    if (table.columns.length !== 5)
      failures.push(`standings: change columns with no earlier turn: ${table.columns.join("|")}`);
    return failures;
  }
  const previousTurn = Math.max(...turns);
  const before = figuresOf(history, previousTurn);
  const [sectorChangeAt, planetChangeAt] = [words.columns[0], words.columns[2]].map((what) =>
    column(words.since(what, previousTurn)),
  );
  if (sectorChangeAt < 0 || planetChangeAt < 0)
    return [
      ...failures,
      `standings: no change columns since turn ${previousTurn}: ${table.columns.join("|")}`,
    ];
  for (const row of rows) {
    const race = raceOfRow(row);
    const now = expected.get(race);
    const then = before.get(race);
    if (!now) continue;
    if (!then) {
      if (!words.isNew.test(row.cells[sectorChangeAt]))
        failures.push(
          `standings, ${row.name}: not new since turn ${previousTurn}: ${row.cells[sectorChangeAt]}`,
        );
      continue;
    }
    const sectors = readChange(row.cells[sectorChangeAt]);
    const want = {
      change: now.sectors.length - then.sectors.length,
      won: now.sectors.filter((s) => !then.sectors.includes(s)),
      lost: then.sectors.filter((s) => !now.sectors.includes(s)),
    };
    if (!same(sectors, want))
      failures.push(
        `standings, ${row.name}: sectors "${row.cells[sectorChangeAt]}", the history gives ${JSON.stringify(want)}`,
      );
    const planets = readChange(row.cells[planetChangeAt]);
    if (planets?.change !== now.planets - then.planets)
      failures.push(
        `standings, ${row.name}: planets "${row.cells[planetChangeAt]}", the history gives ${now.planets - then.planets}`,
      );
  }
  const missing = [...before.keys()].filter((race) => !expected.has(race));
  if (
    !same(
      withoutTurn.map(raceOfRow).sort((a, b) => a - b),
      missing,
    )
  )
    failures.push(
      `standings: races without a turn ${withoutTurn.map(raceOfRow)}, the history gives ${missing}`,
    );
  for (const row of withoutTurn) {
    if (row.name !== before.get(raceOfRow(row))?.name || !words.noTurn.test(row.cells.join(" ")))
      failures.push(
        `standings: the row without a turn reads ${row.name}: ${row.cells.join(" | ")}`,
      );
  }
  return failures;
}

// The page writes coordinates to a tenth of a unit; a marker's shape stands around its point,
// its box's centre up to a unit from it (a triangle's), while a value step is several units.
const kPointTolerance = 0.3;
const kMarkerTolerance = 1.5;

// Where a chart puts turns and values, fitted on two points each: the first and last turns'
// markers (every shape is as wide on both sides of its point), and the lowest and highest of
// the lines' vertices (exact points), or of the markers when no line is drawn.
function chartScale(markers, points) {
  const first = markers.reduce((a, b) => (b.turn < a.turn ? b : a));
  const last = markers.reduce((a, b) => (b.turn > a.turn ? b : a));
  const ys = points.length ? points : markers;
  const low = ys.reduce((a, b) => (b.value < a.value ? b : a));
  const high = ys.reduce((a, b) => (b.value > a.value ? b : a));
  return {
    ascending: last.x > first.x && high.y <= low.y,
    xOf: (turn) =>
      last.turn === first.turn
        ? first.x
        : first.x + ((last.x - first.x) * (turn - first.turn)) / (last.turn - first.turn),
    yOf: (value) =>
      high.value === low.value
        ? low.y
        : low.y + ((high.y - low.y) * (value - low.value)) / (high.value - low.value),
  };
}

// The charts against the history: with two turns or more, one chart of completed sectors and
// one of planets in sectors; each race's markers the history's figures, its line through them
// (broken where it sent no turn), all drawn on straight axes, with the first and last turns and
// the 0 written where the axes put them.
export function checkCharts(charts, history) {
  const turns = [...new Set((history ?? []).map((row) => row.turn))].sort((a, b) => a - b);
  if (turns.length < 2)
    return charts.length ? [`${charts.length} charts with fewer than two turns`] : [];
  if (!same(charts.map((chart) => chart.kind).sort(), ["planetas", "sectores"]))
    return [
      `charts: ${charts.map((chart) => chart.kind).join(",")}, not one of sectors and one of planets`,
    ];
  const failures = [];
  const byTurn = new Map(turns.map((turn) => [turn, figuresOf(history, turn)]));
  const races = [...new Set(history.map((row) => row.race))].sort((a, b) => a - b);
  for (const chart of charts) {
    const where = `chart ${chart.kind}`;
    if (!chart.title || !chart.desc) failures.push(`${where}: no title or description`);
    const long = (chart.names ?? []).filter((name) => !name || name.length > 200);
    if (long.length) failures.push(`${where}: ${long.length} charts without a short name`);
    const valueOf = (figures) =>
      chart.kind === "sectores" ? figures.sectors.length : figures.planets;
    if (
      !same(
        chart.series.map((s) => s.race),
        races,
      )
    )
      failures.push(
        `${where}: series ${chart.series.map((s) => s.race)}, the history has ${races}`,
      );
    const markers = chart.series.flatMap((s) => s.markers);
    const points = []; // the lines' vertices, each with the turn and value of its marker
    for (const series of chart.series) {
      const want = turns
        .filter((turn) => byTurn.get(turn).has(series.race))
        .map((turn) => ({ turn, value: valueOf(byTurn.get(turn).get(series.race)) }));
      const got = series.markers.map(({ turn, value }) => ({ turn, value }));
      if (!same(got, want))
        failures.push(
          `${where}, race ${series.race}: points ${JSON.stringify(got)}, the history gives ${JSON.stringify(want)}`,
        );
      const own = [];
      for (const vertex of series.vertices) {
        const marker = series.markers.find((m) => Math.abs(m.x - vertex.x) <= kPointTolerance);
        if (marker) own.push({ ...vertex, turn: marker.turn, value: marker.value });
        else
          failures.push(
            `${where}, race ${series.race}: a line vertex at x ${vertex.x} on no marker`,
          );
      }
      points.push(...own);
      // A turn next to another of the race's turns is on its line, where its marker is.
      const joined = series.markers.filter((m) =>
        series.markers.some((n) => Math.abs(turns.indexOf(n.turn) - turns.indexOf(m.turn)) === 1),
      );
      const unjoined = joined.filter(
        (m) => !own.some((p) => p.turn === m.turn && Math.abs(p.y - m.y) <= kMarkerTolerance),
      );
      if (unjoined.length)
        failures.push(
          `${where}, race ${series.race}: turns ${unjoined.map((m) => m.turn)} off its line`,
        );
    }
    if (markers.length === 0) continue;
    const scale = chartScale(markers, points);
    if (!scale.ascending) failures.push(`${where}: the axes run the wrong way`);
    const astray = [
      ...points.filter(
        (p) =>
          Math.abs(p.x - scale.xOf(p.turn)) > kPointTolerance ||
          Math.abs(p.y - scale.yOf(p.value)) > kPointTolerance,
      ),
      ...markers.filter(
        (m) =>
          Math.abs(m.x - scale.xOf(m.turn)) > kPointTolerance ||
          Math.abs(m.y - scale.yOf(m.value)) > kMarkerTolerance,
      ),
    ];
    if (astray.length)
      failures.push(
        `${where}: ${astray.length} points off the axes' scale, as turn ${astray[0].turn} value ${astray[0].value}`,
      );
    const lowest = Math.max(...markers.map((m) => m.y));
    for (const turn of [turns[0], turns.at(-1)]) {
      if (
        !chart.texts.some(
          (t) => t.text === String(turn) && Math.abs(t.x - scale.xOf(turn)) <= 1 && t.y > lowest,
        )
      )
        failures.push(`${where}: turn ${turn} not written under its place on the axis`);
    }
    const leftmost = Math.min(...markers.map((m) => m.x));
    if (
      !chart.texts.some(
        (t) => t.text === "0" && t.x < leftmost && Math.abs(t.y - scale.yOf(0)) <= 4,
      )
    )
      failures.push(`${where}: no 0 at the foot of the value axis`);
  }
  return failures;
}

// "3", "3 y 7", "1, 3 y 7", as the page lists numbers.
const listOf = (numbers) =>
  numbers.length < 2
    ? numbers.join("")
    : `${numbers.slice(0, -1).join(", ")} ${words.and} ${numbers.at(-1)}`;

// The map's text alternative against the census: the map is a named picture, and its name says
// which sectors each race completed.
export function checkMapAlternative(alternative, census) {
  if (!alternative) return ["no map (svg.mapa)"];
  const failures = [];
  if (alternative.role !== "img") failures.push(`the map's role is ${alternative.role}`);
  if (!alternative.text) return [...failures, "the map has no text alternative"];
  const turn = census[0]?.turn;
  for (const { race, name } of racesOf(census)) {
    const sectors = census
      .filter((row) => row.race === race && row.completed && row.turn === turn)
      .map((row) => row.sector);
    if (sectors.length && !alternative.text.includes(`${name}: ${listOf(sectors)}.`))
      failures.push(`the map's alternative does not say ${name} completed ${listOf(sectors)}`);
  }
  if (!census.some((row) => row.completed) && !words.noSector.test(alternative.text))
    failures.push(`the map's alternative says sectors are completed: ${alternative.text}`);
  return failures;
}

// The charts' tables against the history: one of each kind, a row for each turn and a column
// for each race, each cell the race's figure or a dash for a turn it sent no files.
export function checkChartTables(tables, history) {
  const turns = [...new Set((history ?? []).map((row) => row.turn))].sort((a, b) => a - b);
  if (turns.length < 2) return tables.length ? [`${tables.length} chart tables with one turn`] : [];
  const failures = [];
  const races = racesOf(history);
  for (const kind of ["sectores", "planetas"]) {
    const table = tables.find((t) => t.kind === kind);
    if (!table) {
      failures.push(`no table of the ${kind} chart`);
      continue;
    }
    if (!same(table.races, races.map((r) => r.name)))
      failures.push(`${kind} table: races ${table.races.join("|")}, the history has ${races.map((r) => r.name).join("|")}`);
    if (!same(table.rows.map((row) => Number(row.turn)), turns))
      failures.push(`${kind} table: turns ${table.rows.map((row) => row.turn)}, the history has ${turns}`);
    for (const row of table.rows) {
      const figures = figuresOf(history, Number(row.turn));
      const want = races.map(({ race }) => {
        const f = figures.get(race);
        if (!f) return "–";
        return String(kind === "sectores" ? f.sectors.length : f.planets);
      });
      if (!same(row.cells, want))
        failures.push(`${kind} table, turn ${row.turn}: ${row.cells.join(" ")}, the history gives ${want.join(" ")}`);
    }
  }
  return failures;
}

// Every box that scrolls is a named region (a section or role region, with a name) that takes
// the keyboard's focus.
export function checkScrollRegions(regions) {
  return regions
    .filter((r) => r.role !== "region" || !r.label || r.tabindex !== "0")
    .map((r) => `${r.what} scrolls without a name (role ${r.role}, label "${r.label}", tabindex ${r.tabindex})`);
}

// What stays in view once a table's box is scrolled to its far corner: the census table's header
// row and sector column, the standings' race column.
export function checkStickyHeadings(sticky) {
  const failures = [];
  const inside = (cell, box, side) =>
    side === "x"
      ? cell.left >= box.left - 1 && cell.right <= box.right + 1
      : cell.top >= box.top - 1 && cell.bottom <= box.bottom + 1;
  for (const [what, table] of Object.entries(sticky)) {
    if (!table) {
      failures.push(`no ${what} table`);
      continue;
    }
    if (table.scrolledDown > 0 && !inside(table.heading, table.box, "y"))
      failures.push(`${what}: the header row leaves the box when it is scrolled down`);
    if (table.scrolledRight > 0 && !inside(table.rowHeading, table.box, "x"))
      failures.push(`${what}: the ${table.rowWhat} column leaves the box when it is scrolled right`);
  }
  return failures;
}

// The map's texts that show at least `least` pixels high.
export function checkMapTexts(texts, least) {
  const small = texts.filter((t) => t.height < least);
  return small.length
    ? [`${small.length} of the map's ${texts.length} shown texts are under ${least} px, as "${small[0].text}" at ${small[0].height.toFixed(1)} px`]
    : [];
}
