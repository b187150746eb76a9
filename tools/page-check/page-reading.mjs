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

// Each chart (svg[data-grafico]): its title and description, each race's markers as the turn
// and value they stand for with the centre where the browser drew them, its lines' vertices,
// and its texts with their centres, all in the chart's own units.
export function readCharts() {
  const centre = (element) => {
    const box = element.getBBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  };
  return [...document.querySelectorAll("svg[data-grafico]")].map((svg) => ({
    kind: svg.dataset.grafico,
    title: svg.querySelector(":scope > title")?.textContent ?? "",
    desc: svg.querySelector(":scope > desc")?.textContent ?? "",
    series: [...svg.querySelectorAll("g.serie[data-raza]")].map((group) => ({
      race: Number(group.dataset.raza),
      markers: [...group.querySelectorAll("[data-turno]")].map((marker) => ({
        turn: Number(marker.dataset.turno),
        value: Number(marker.dataset.valor),
        ...centre(marker),
      })),
      vertices: [...group.querySelectorAll("polyline")].flatMap((line) =>
        [...line.points].map((point) => ({ x: point.x, y: point.y })),
      ),
    })),
    texts: [...svg.querySelectorAll("text")].map((element) => ({
      text: element.textContent.trim(),
      ...centre(element),
    })),
  }));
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
