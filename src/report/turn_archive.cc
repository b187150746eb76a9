/*
 * Names the pages of a game's past turns, builds the index page that lists them, and replaces the
 * navigation line of a page written earlier. All names grow from one upper-cased stem, so
 * TurnOfPageName can read back what TurnPageName made, and RelinkedPage relies on that round trip
 * to recognise its own links. No function here touches a file or keeps state: each takes text,
 * names and turns and returns text, names or lines for the caller to store.
 */
#include "report/turn_archive.h"

#include <array>
#include <cctype>
#include <charconv>
#include <iterator>

#include "base/cp850.h"
#include "base/message_catalogue.h"
#include "base/product.h"
#include "base/text_helpers.h"
#include "report/xml_text.h"

namespace quorbix {

namespace {

constexpr std::string_view kPageExtension = ".HTML";
constexpr std::string_view kIndexSuffix = "-TURNOS";
// TurnPageName pads to this width and TurnOfPageName reads exactly this many digits, so the two
// must change together. Names already written with another width would no longer be recognised.
constexpr std::size_t kTurnDigits = 4;

// The page's name up to its first dot, as the report's siblings take it.
std::string Stem(std::string_view pageName) {
  // A name without a dot is taken whole: find gives npos, and the minimum turns it into the full
  // length. "informe.html" gives "INFORME".
  return UpperCase(pageName.substr(0, std::min(pageName.find('.'), pageName.size())));
}

// The buffer holds the longest 64-bit number with its sign, 20 characters, so to_chars cannot run
// out of room and its error code needs no check.
std::string Integer(long long value) {
  std::array<char, 24> text;
  return std::string(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
}

// How many turns there are and, when any, the first and the last: "3 turnos del 4 al 9".
std::string TurnsText(const std::set<std::int16_t>& turns) {
  const std::string count = Integer(static_cast<long long>(turns.size()));
  if (turns.empty()) return FormatText(Text("{1} turnos"), {count});
  // The set is ordered, so its two ends are the first and last turn. A single turn stands at both:
  // "1 turno del 4 al 4".
  return FormatText(
      turns.size() == 1 ? Text("{1} turno del {2} al {3}") : Text("{1} turnos del {2} al {3}"),
      {count, Integer(*turns.begin()), Integer(*turns.rbegin())});
}

// The page's language as its lang attribute says it: "es".
std::string PageLanguage() {
  std::string language(LanguageInUse().code);
  // The cast to unsigned char matters, as std::tolower is undefined for negative values other than
  // EOF.
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language;
}

// The archive's navigation line is the page's one <nav> of this class (the page's links to its
// own sections are another <nav>); its texts may be of any language, its class is not.
constexpr std::string_view kNavigationStart = "<nav";
constexpr std::string_view kNavigationClass = "class=\"archivo\"";

// A loose test that just picks the candidate line: the class may stand anywhere after the first
// "<nav". RelinkedPage compares the whole line before it replaces anything.
bool IsNavigationLine(std::string_view line) {
  const std::size_t at = line.find(kNavigationStart);
  return at != std::string_view::npos && line.find(kNavigationClass, at) != std::string_view::npos;
}

}  // namespace

// Gives no name to a negative turn or one above the archive's limit. That limit must fit in
// kTurnDigits, because the padding below is an unsigned subtraction that would wrap for a longer
// number. Turn 7 of "INFORME.HTML" gives "INFORME-0007.HTML".
std::optional<std::string> TurnPageName(std::string_view pageName, std::int16_t turn) {
  if (turn < 0 || turn > kHighestArchivedTurn) return std::nullopt;
  std::string digits = Integer(turn);
  digits.insert(0, kTurnDigits - digits.size(), '0');
  return Stem(pageName) + "-" + digits + std::string(kPageExtension);
}

std::string ArchiveIndexName(std::string_view pageName) {
  return Stem(pageName) + std::string(kIndexSuffix) + std::string(kPageExtension);
}

// The inverse of TurnPageName, but in any letter case: "informe-0012.html" gives 12. The index is
// not taken for a turn, since "TURNOS" is longer than four digits and the length test refuses it.
std::optional<std::int16_t> TurnOfPageName(std::string_view pageName, std::string_view name) {
  const std::string start = Stem(pageName) + "-";
  // Most names of a game's folder differ in length: told apart before they are upper-cased.
  if (name.size() != start.size() + kTurnDigits + kPageExtension.size()) return std::nullopt;
  const std::string upper = UpperCase(name);
  if (!upper.starts_with(start) || !upper.ends_with(kPageExtension)) return std::nullopt;
  // The exact length checked above leaves precisely the four digits between the start and the
  // extension.
  const std::string_view digits = std::string_view(upper).substr(start.size(), kTurnDigits);
  int turn = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    turn = turn * 10 + (c - '0');
  }
  // Four digits reach 9999 at most, so the narrowing loses nothing.
  return static_cast<std::int16_t>(turn);
}

// The turn itself need not be in the set. With turns 4, 7 and 9, turn 7 links to 4 and 9, and turn
// 8 to 7 and 9. At either end of the set that neighbour is left unset.
PageLinks TurnPageLinks(std::string_view pageName, const std::set<std::int16_t>& turns,
                        std::int16_t turn) {
  PageLinks links;
  links.index = ArchiveIndexName(pageName);
  const auto at = turns.lower_bound(turn);
  if (at != turns.begin()) links.previous = TurnPageName(pageName, *std::prev(at)).value_or("");
  const auto after = turns.upper_bound(turn);
  if (after != turns.end()) links.next = TurnPageName(pageName, *after).value_or("");
  return links;
}

// The figures of past turns come from `figures` and those of the current turn from `current`;
// `turns` alone decides which rows exist. Names of the game, pages and races pass through
// ToXmlText before they enter the markup.
std::string BuildArchiveIndex(std::string_view gameName, std::string_view pageName,
                              const std::set<std::int16_t>& turns, const PastTurns& figures,
                              std::int16_t currentTurn, const TurnFigures& current) {
  const std::string game = ToXmlText(TrimSpaces(gameName));
  // A blank game name gets a general heading, while the title further down leaves the name and its
  // dash out.
  const std::string heading = game.empty() ? std::string(Text("Partida de sectores")) : game;
  const std::string allTurns(Text("Todos los turnos"));
  const std::string turnsText = TurnsText(turns);
  std::string text;
  // The style sheet, two kilobytes of the rest and a row a turn: made without growing.
  text.reserve(StandingsStyleSheet().size() + 2048 + 192 * turns.size());
  // Ends each line with CR LF, the same line ending that RelinkedPage demands of a page.
  const auto put = [&text](std::string_view line) { text.append(line).append("\r\n"); };
  const std::string head[] = {
      "<!DOCTYPE html>",
      "<html lang=\"" + PageLanguage() + "\">",
      "<head>",
      "<meta charset=\"utf-8\"/>",
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>",
      "<meta name=\"generator\" content=\"" + std::string(kProductLabel) + "\"/>",
      "<meta name=\"description\" content=\"" + heading + ": " + turnsText + ".\"/>",
      "<link rel=\"icon\" href=\"" + std::string(kStandingsPageIcon) + "\"/>",
      "<title>" + (game.empty() ? "" : game + " \xE2\x80\x93 ") + allTurns + "</title>",
      "<style>",
  };
  for (const std::string& line : head) put(line);
  // Appended as it stands, without the CR LF that `put` would add.
  text += StandingsStyleSheet();
  // The standings' table has the place first and the race, its row header, second; here the
  // turn, the row header, is first: it stays at the left edge, and the leader scrolls.
  put(".turnos th[scope=row],.turnos thead th:first-child{left:0;width:6.5rem;min-width:6.5rem;"
      "max-width:6.5rem;white-space:nowrap;border-right:1px solid var(--borde)}");
  put(".turnos thead th:nth-child(2){position:static;border-right:0}");
  // The full page name, extension included, since this link leads to the latest page and not to an
  // archived one.
  const std::string latest = ToXmlText(UpperCase(pageName));
  const std::string table[] = {
      "</style>",
      "</head>",
      "<body>",
      "<nav class=\"archivo\" aria-label=\"" + std::string(Text("Turnos")) + "\"><a href=\"" +
          latest + "\">" + std::string(Text("Último turno")) + "</a></nav>",
      "<header>",
      "<h1>" + heading + "</h1>",
      "<p class=\"turno\">" + allTurns + "</p>",
      "</header>",
      "<main>",
      "<section aria-labelledby=\"turnos\">",
      "<h2 id=\"turnos\">" + std::string(Text("Turnos")) + "</h2>",
      "<p class=\"nota\">" +
          FormatText(Text("{1}, del último al primero; cada uno lleva a su página."), {turnsText}) +
          "</p>",
      "<div class=\"marco\" tabindex=\"0\">",
      "<table class=\"clasificacion turnos\">",
      "<caption class=\"oculto\">" +
          std::string(Text("Cada turno con la raza en cabeza, sus sectores completados y sus "
                           "planetas en sectores.")) +
          "</caption>",
      "<thead>",
      "<tr><th scope=\"col\" class=\"texto\">" + std::string(Text("Turno")) +
          "</th><th scope=\"col\" class=\"texto\">" + std::string(Text("En cabeza")) +
          "</th><th scope=\"col\">" + std::string(Text("Sectores")) + "</th><th scope=\"col\">" +
          std::string(Text("Planetas")) + "</th></tr>",
      "</thead>",
      "<tbody>",
  };
  for (const std::string& line : table) put(line);
  // Runs backwards through the ordered set, so the newest turn comes first, as the note above the
  // table says.
  for (auto turn = turns.rbegin(); turn != turns.rend(); ++turn) {
    const std::string link = "<a href=\"" + ToXmlText(TurnPageName(pageName, *turn).value_or("")) +
                             "\">" + FormatText(Text("Turno {1}"), {Integer(*turn)}) + "</a>";
    const auto found = figures.find(*turn);
    std::vector<std::pair<int, const RaceTurn*>> ranked;
    // The current turn uses `current` even when `figures` has an entry for it. A turn with no
    // figures in either leaves `ranked` empty, but keeps its row and link.
    if (*turn == currentTurn)
      ranked = RankedRaces(current);
    else if (found != figures.end())
      ranked = RankedRaces(found->second);
    // The dashes are written as UTF-8 bytes to agree with the page's charset. The `continue` is
    // needed because front() below must not be called on an empty list.
    if (ranked.empty()) {
      put("<tr><th scope=\"row\">" + link +
          "</th><td class=\"cuales\">\xE2\x80\x93</td><td>\xE2\x80\x93</td>"
          "<td>\xE2\x80\x93</td></tr>");
      continue;
    }
    // The first of the ranking is the leader; its race number makes the row's class, such as "r3"
    // for race 3.
    const auto& [race, leader] = ranked.front();
    put("<tr class=\"r" + Integer(race) + "\"><th scope=\"row\">" + link +
        "</th><td class=\"cuales\"><span class=\"muestra\"></span>" + ToXmlText(leader->name) +
        "</td><td>" + Integer(static_cast<long long>(leader->sectors.size())) + "</td><td>" +
        Integer(leader->planets) + "</td></tr>");
  }
  const std::string end[] = {
      "</tbody>",
      "</table>",
      "</div>",
      "</section>",
      "</main>",
      "<footer>",
      "<p>" + FormatText(Text("Hecho con {1}."), {kProductLabel}) + "</p>",
      "</footer>",
      "</body>",
      "</html>",
  };
  for (const std::string& line : end) put(line);
  return text;
}

// Returns the page's lines without their line endings, the navigation line replaced by
// `navigation`. When the page is refused it returns nothing and puts the reason in `why`, which
// stays untouched on success.
std::optional<std::vector<std::string>> RelinkedPage(std::string_view text,
                                                     std::string_view pageName,
                                                     const std::string& navigation,
                                                     std::string& why) {
  std::vector<std::string> lines;
  std::optional<std::size_t> navigationAt;
  // An empty text skips the loop and is refused afterwards for having no navigation line.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      why = Text850("su última línea no termina en CR LF");
      return std::nullopt;
    }
    const std::string_view line = text.substr(start, end - start);
    // A CR or LF on its own would stay hidden inside one of the returned lines: "a\nb\r\n" would
    // count as a single line.
    if (line.find_first_of("\r\n") != std::string_view::npos) {
      why = Text850("tiene líneas que no terminan en CR LF");
      return std::nullopt;
    }
    if (IsNavigationLine(line)) {
      if (navigationAt) {
        why = Text850("tiene más de una línea de navegación");
        return std::nullopt;
      }
      // Taken before the line is added, so it is that line's index.
      navigationAt = lines.size();
    }
    lines.emplace_back(line);
    start = end + 2;
  }
  if (!navigationAt) {
    why = Text850("no tiene línea de navegación");
    return std::nullopt;
  }
  // Of this program's form: the line its links would make, each link the index or a turn's page.
  std::vector<std::string> targets;
  // A reference into `lines`, valid because nothing is added to or removed from the vector after
  // this point.
  const std::string& found = lines[*navigationAt];
  for (std::size_t at = found.find("href=\""); at != std::string::npos;
       at = found.find("href=\"", at)) {
    // Steps over the six characters of href=" to the start of the target.
    at += 6;
    const std::size_t close = found.find('"', at);
    if (close == std::string::npos) break;
    targets.push_back(found.substr(at, close - at));
    at = close;
  }
  PageLinks links;
  links.index = ArchiveIndexName(pageName);
  bool afterIndex = false;
  // One link before the index, the index itself and one after it are the most a navigation line
  // can hold.
  bool ours = targets.size() <= 3;
  for (const std::string& target : targets) {
    // The index divides the line: a turn before it is the previous one, a turn after it the next.
    // A second index link falls through to the turn test and is refused there. The round trip
    // through TurnPageName also refuses a target in another letter case.
    if (target == links.index && !afterIndex) {
      afterIndex = true;
    } else if (const auto turn = TurnOfPageName(pageName, target);
               turn && TurnPageName(pageName, *turn) == target) {
      (afterIndex ? links.next : links.previous) = target;
    } else {
      ours = false;
    }
  }
  // Rebuilding the line from the links and comparing it whole catches what the targets alone do
  // not show, such as other text, attributes or order.
  if (!ours || !afterIndex || StandingsNavigationLine(links) != found) {
    why = Text850("su línea de navegación no es la que escribe este programa");
    return std::nullopt;
  }
  // Must come after the comparison, because `found` refers to this very string. `navigation` goes
  // in as given, so it should be one line without a line ending.
  lines[*navigationAt] = navigation;
  return lines;
}

}  // namespace quorbix
