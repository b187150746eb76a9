// What a reader finds on the page, read from the DOM as the browser built and laid it out. Each
// function runs inside the page (page.evaluate) and returns plain data; none needs the page's
// own scripts, which the checks turn off.

// The census table (table.censo): its race headings, its sector rows and its totals, each cell
// as the text it shows and its background colour.
export function readCensusTable() {
  const table = document.querySelector("table.censo");
  if (!table) return null;
  const text = (cell) => cell.textContent.replace(/\s+/g, " ").trim();
  // What a sighted reader sees: the text of a box a pixel or less wide or high is for screen
  // readers only.
  const seenText = (td) => {
    let seen = "";
    const walker = document.createTreeWalker(td, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const box = node.parentElement.getBoundingClientRect();
      if (box.width > 1 && box.height > 1) seen += node.data;
    }
    return seen.replace(/\s+/g, " ").trim();
  };
  const cell = (td) => ({ text: seenText(td), background: getComputedStyle(td).backgroundColor });
  const rowOf = (tr) => ({ heading: text(tr.cells[0]), cells: [...tr.cells].slice(1).map(cell) });
  return {
    caption: table.caption ? text(table.caption) : "",
    headingScopes: [...table.querySelectorAll("th")].map((th) => th.getAttribute("scope")),
    races: [...table.tHead.rows[0].cells].slice(1).map(text),
    rows: [...table.tBodies[0].rows].map(rowOf),
    totals: table.tFoot ? rowOf(table.tFoot.rows[0]) : null,
  };
}

// The standings table (table.clasificacion): its column headings and each row's cells as text,
// with the row's classes (sin-turno marks a race without a turn).
export function readStandingsTable() {
  const table = document.querySelector("table.clasificacion");
  if (!table) return null;
  const text = (cell) => cell.textContent.replace(/\s+/g, " ").trim();
  return {
    caption: table.caption ? text(table.caption) : "",
    headingScopes: [...table.querySelectorAll("th")].map((th) => th.getAttribute("scope")),
    columns: [...table.tHead.rows[0].cells].map(text),
    rows: [...table.tBodies[0].rows].map((tr) => ({
      classes: [...tr.classList],
      name: text(tr.querySelector("th[scope=row]")),
      cells: [...tr.cells].map(text),
    })),
  };
}

// Each kind of chart (the small charts svg[data-grafico] of one kind, one per race, drawn on a
// common scale): its heading, each small chart's accessible name, each race's markers as the
// turn and value they stand for with the centre where the browser drew them, its lines'
// vertices, and the texts with their centres, all in the charts' own units (the same in each).
export function readCharts() {
  const centre = (element) => {
    const box = element.getBBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  const kinds = new Map();
  for (const svg of document.querySelectorAll("svg[data-grafico]")) {
    const kind = svg.dataset.grafico;
    if (!kinds.has(kind)) {
      kinds.set(kind, {
        kind,
        title: document.getElementById(`grafico-${kind}`)?.textContent ?? "",
        desc: "",
        names: [],
        series: [],
        texts: [],
      });
    }
    const chart = kinds.get(kind);
    chart.names.push(svg.getAttribute("aria-label") ?? "");
    chart.desc = chart.names.join(" ");
    for (const group of svg.querySelectorAll("g.serie[data-raza]")) {
      chart.series.push({
        race: Number(group.dataset.raza),
        markers: [...group.querySelectorAll("[data-turno]")].map((marker) => ({
          turn: Number(marker.dataset.turno),
          value: Number(marker.dataset.valor),
          ...centre(marker),
        })),
        vertices: [...group.querySelectorAll("polyline")].flatMap((line) =>
          [...line.points].map((point) => ({ x: point.x, y: point.y })),
        ),
      });
    }
    for (const element of svg.querySelectorAll("text"))
      chart.texts.push({ text: element.textContent.trim(), ...centre(element) });
  }
  return [...kinds.values()];
}

// The charts' tables (table.datos): the kind of chart, the races heading the columns, and each
// row's turn and cells as text.
export function readChartTables() {
  const text = (cell) => cell.textContent.replace(/\s+/g, " ").trim();
  return [...document.querySelectorAll("table.datos")].map((table) => ({
    kind: table.dataset.grafico,
    races: [...table.tHead.rows[0].cells].slice(1).map(text),
    rows: [...table.tBodies[0].rows].map((tr) => ({
      turn: text(tr.cells[0]),
      cells: [...tr.cells].slice(1).map(text),
    })),
  }));
}

// The map (svg.mapa): its role and the text it is named by.
export function readMapAlternative() {
  const svg = document.querySelector("svg.mapa");
  if (!svg) return null;
  const ids = (svg.getAttribute("aria-labelledby") ?? "").split(/\s+/).filter(Boolean);
  const text = ids.map((id) => document.getElementById(id)?.textContent ?? "").join(" ").trim();
  return { role: svg.getAttribute("role"), text: text || (svg.getAttribute("aria-label") ?? "") };
}

// Opens every folded part of the page, as a reader who wants to see it all.
export function openAllDetails() {
  for (const details of document.querySelectorAll("details")) details.open = true;
}

// Every element that scrolls its content (a box with overflow auto or scroll and more inside
// than it shows): its role, accessible name and tab index.
export function readScrollRegions() {
  return [...document.body.querySelectorAll("*")]
    .filter((element) => {
      const style = getComputedStyle(element);
      const scrolls = (overflow, more) => ["auto", "scroll"].includes(overflow) && more;
      return (
        scrolls(style.overflowX, element.scrollWidth > element.clientWidth + 1) ||
        scrolls(style.overflowY, element.scrollHeight > element.clientHeight + 1)
      );
    })
    .map((element) => ({
      what: `${element.localName}.${element.className} holding ${element.firstElementChild?.localName}.${element.firstElementChild?.className}`,
      role: element.getAttribute("role") ?? (element.localName === "section" ? "region" : null),
      label: element.getAttribute("aria-label") ?? "",
      tabindex: element.getAttribute("tabindex"),
    }));
}

// The census table's and the standings' boxes scrolled to their far corner: how far they
// scrolled, and where the box, a heading of the header row and the row headings then stand.
export function readStickyHeadings() {
  const rect = (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  };
  const read = (selector, rowWhat) => {
    const table = document.querySelector(selector);
    if (!table) return null;
    const box = table.parentElement;
    box.scrollTop = box.scrollHeight;
    box.scrollLeft = box.scrollWidth;
    const rows = table.tBodies[0].rows;
    const boxRect = rect(box);
    // The last body row still in the box: a row heading there must be in view.
    let row = rows[rows.length - 1];
    for (const candidate of rows) {
      const r = candidate.getBoundingClientRect();
      if (r.top >= boxRect.top && r.bottom <= boxRect.bottom) row = candidate;
    }
    const found = {
      rowWhat,
      scrolledDown: box.scrollTop,
      scrolledRight: box.scrollLeft,
      box: boxRect,
      heading: rect(table.tHead.rows[0].cells[Math.min(1, table.tHead.rows[0].cells.length - 1)]),
      rowHeading: rect(row.querySelector("th[scope=row]")),
    };
    box.scrollTop = 0;
    box.scrollLeft = 0;
    return found;
  };
  return {
    census: read("table.censo", "sector"),
    standings: read("table.clasificacion", "race"),
  };
}

// The texts the map shows (those not left out on this screen), each with its height on it.
export function readMapTexts() {
  const svg = document.querySelector("svg.mapa");
  if (!svg) return [];
  return [...svg.querySelectorAll("text")]
    .filter((text) => getComputedStyle(text).display !== "none")
    .map((text) => ({ text: text.textContent, height: text.getBoundingClientRect().height }));
}

// What would make the page need or run a script: script elements, event handler attributes,
// javascript: addresses, and frames or plug-ins, whose content is another document.
export function readActiveContent() {
  const found = [];
  for (const element of document.querySelectorAll("*")) {
    const name = element.localName;
    if (["script", "noscript", "iframe", "object", "embed"].includes(name)) found.push(`<${name}>`);
    for (const attribute of element.attributes) {
      if (/^on/i.test(attribute.name)) found.push(`<${name} ${attribute.name}>`);
      if (/^\s*javascript:/i.test(attribute.value))
        found.push(`<${name} ${attribute.name}=javascript:>`);
    }
  }
  return found;
}

// The page's width against the window's (with the innermost elements that reach the page's
// right edge, when it is wider), and the census table's box: how wide it is, how far its table
// reaches, and where the sector column stands once the box is scrolled to its end.
export function readLayout() {
  const box = document.querySelector("table.censo")?.parentElement;
  const layout = {
    viewport: document.documentElement.clientWidth,
    documentWidth: document.documentElement.scrollWidth,
    widest: [],
    box: null,
  };
  if (layout.documentWidth > layout.viewport) {
    // A scrolling box clips what it holds, except what is positioned out of its flow.
    const clipped = (element) => {
      if (["absolute", "fixed"].includes(getComputedStyle(element).position)) return false;
      for (let a = element.parentElement; a !== document.body; a = a.parentElement) {
        if (getComputedStyle(a).overflowX !== "visible") return true;
      }
      return false;
    };
    const reaches = (element) =>
      element.getBoundingClientRect().right >= layout.documentWidth - 1 && !clipped(element);
    layout.widest = [...document.body.querySelectorAll("*")]
      .filter((element) => reaches(element) && ![...element.children].some(reaches))
      .slice(0, 3)
      .map(
        (element) =>
          `${element.localName}${element.className ? "." + element.className : ""} in ${element.parentElement.localName}`,
      );
  }
  if (!box) return layout;
  const boxRect = box.getBoundingClientRect();
  box.scrollLeft = box.scrollWidth;
  const sectorCell = box.querySelector("tbody th[scope=row]").getBoundingClientRect();
  layout.box = {
    overflowX: getComputedStyle(box).overflowX,
    left: boxRect.left,
    right: boxRect.right,
    clientWidth: box.clientWidth,
    scrollWidth: box.scrollWidth,
    scrolledBy: box.scrollLeft,
    sectorCellLeft: sectorCell.left,
    sectorCellRight: sectorCell.right,
  };
  box.scrollLeft = 0;
  return layout;
}
