// The run's other outputs, read as the independent record the page is checked against: the
// census CSV and the history (UTF-8, CR LF, one row per turn, sector and race) and the text
// report (already converted from CP850 by the caller).
import { readFileSync } from "node:fs";

const kCsvHeader = "turno,sector,raza,nombre,planetas,completado";

// Rows of a census or history file: {turn, sector, race, name, planets, completed}.
export function readCensusRows(path) {
  const lines = readFileSync(path, "utf8").split("\r\n");
  if (lines[0] !== kCsvHeader) throw new Error(`${path}: not a census file (header ${lines[0]})`);
  if (lines.at(-1) !== "") throw new Error(`${path}: the last line does not end in CR LF`);
  return lines.slice(1, -1).map((line, index) => {
    const fields = line.split(",");
    if (fields.length !== 6) throw new Error(`${path}:${index + 2}: ${fields.length} fields`);
    const [turn, sector, race, name, planets, completed] = fields;
    return {
      turn: Number(turn),
      sector: Number(sector),
      race: Number(race),
      name,
      planets: Number(planets),
      completed: completed === "1",
    };
  });
}

// The races of a census in order, each {race, name}.
export function racesOf(rows) {
  const races = new Map();
  for (const row of rows) races.set(row.race, row.name);
  return [...races].sort((a, b) => a[0] - b[0]).map(([race, name]) => ({ race, name }));
}

// The census text report: {turn, sectors: Map(sector -> [{planets, completed}] by column),
// totals: [planets by column]}. Columns are the present races in order.
export function readTextReport(text) {
  const lines = text.split("\r\n");
  const title = lines.find((line) => /(?:Turno|Turn): *-?\d+ *=$/.test(line));
  if (!title) throw new Error("the text report has no title line with the turn");
  const report = {
    turn: Number(/(?:Turno|Turn): *(-?\d+)/.exec(title)[1]),
    sectors: new Map(),
    totals: null,
  };
  for (const line of lines) {
    const row = /^= +(\d+|Total) +(.*?) *=$/.exec(line);
    if (!row) continue;
    const cells = row[2].split(/ +/).map((cell) => {
      const match = /^(<?)(\d+)(>?)$/.exec(cell);
      if (!match) throw new Error(`the text report has a cell "${cell}" in: ${line}`);
      return { planets: Number(match[2]), completed: match[1] === "<" && match[3] === ">" };
    });
    if (row[1] === "Total") report.totals = cells.map((cell) => cell.planets);
    else report.sectors.set(Number(row[1]), cells);
  }
  if (!report.totals) throw new Error("the text report has no totals line");
  return report;
}

// What the text report would say of a census, for a game whose report cannot show every race's
// column: the same shape as readTextReport's, made from the census file instead.
export function reportFromCensus(rows) {
  const races = racesOf(rows);
  const report = { turn: rows[0]?.turn, sectors: new Map(), totals: races.map(() => 0) };
  for (const row of rows) {
    const column = races.findIndex((r) => r.race === row.race);
    if (!report.sectors.has(row.sector)) report.sectors.set(row.sector, races.map(() => null));
    report.sectors.get(row.sector)[column] = { planets: row.planets, completed: row.completed };
    report.totals[column] += row.planets;
  }
  return report;
}
