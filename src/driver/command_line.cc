#include "driver/command_line.h"

#include "base/cp850.h"
#include "base/limits.h"
#include "base/text_helpers.h"

namespace quorbix {

namespace {

// The tail without leading blanks, cut at the first CR or NUL, its case as typed.
std::string_view TypedTail(std::string_view raw) {
  std::size_t start = 0;
  while (start < raw.size() && raw[start] == ' ') ++start;
  std::size_t end = start;
  while (end < raw.size() && raw[end] != '\r' && raw[end] != '\0') ++end;
  return raw.substr(start, end - start);
}

// The command line's options, in the order the warnings list them; the others' value is ignored.
struct OptionKey {
  std::string_view key;
  bool takesValue;
};
constexpr OptionKey kOptionKeys[] = {
    {"NP", true},   {"R", true},    {"M", true},    {"P", true},    {"HTML", false},
    {"RST", false}, {"SVG", false}, {"CSV", false}, {"HIST", true}, {"WEB", false}};

const OptionKey* FindOptionKey(std::string_view key) {
  for (const OptionKey& option : kOptionKeys) {
    if (option.key == key) return &option;
  }
  return nullptr;
}

// "/NP=, /R=, ... y /HIST=": every option as it is written.
std::string OptionList() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kOptionKeys); ++i) {
    if (i > 0) list += i + 1 == std::size(kOptionKeys) ? " y " : ", ";
    list += "/" + std::string(kOptionKeys[i].key) + (kOptionKeys[i].takesValue ? "=" : "");
  }
  return list;
}

// The warning for an argument after the first that is no option: it does nothing.
void WarnOfIgnoredArgument(RunState& state, const ArgumentRecord& record, const std::string& key) {
  const std::size_t colon = key.find(':');
  const OptionKey* typed =
      colon == std::string::npos ? nullptr : FindOptionKey(key.substr(0, colon));
  const std::string hint = typed != nullptr && typed->takesValue
                               ? "las opciones se escriben /" + key.substr(0, colon) + "=valor"
                               : "las opciones son " + OptionList();
  state.diagnostics.Report("se ignora el argumento " + record.text + " (" + hint + ")");
}

}  // namespace

std::string ReadCommandTail(std::string_view raw) { return UpperCase(TypedTail(raw)); }

std::size_t FindNextSpace(std::string_view text, std::size_t from) {
  const std::size_t space = text.find(' ', from);
  return space == std::string_view::npos ? text.size() - 1 : space;
}

std::size_t FindEquals(std::string_view text) { return text.find('='); }

void SplitCommandLine(RunState& state) {
  ArgumentTable& table = state.arguments;
  table.argumentCount = 0;
  const std::string_view typed = TypedTail(state.commandTail);
  const std::string tail = UpperCase(typed);
  if (tail.empty()) return;
  // Every blank after the first of a run starts an empty argument: arguments are separated
  // by single blanks, and each one keeps the blank that follows it.
  const std::size_t length = tail.size();
  std::size_t p = 0;
  while (p < length) {
    const std::size_t e = FindNextSpace(tail, p);
    if (table.argumentCount == kMaxArguments) {
      throw LimitExceeded(Cp850("demasiados argumentos en la línea de órdenes (máximo ").str() +
                          NumberText(kMaxArguments) + ")");
    }
    ArgumentRecord& record = table.records[table.argumentCount + 1];
    ++table.argumentCount;
    const std::string_view argument = std::string_view(tail).substr(p, e - p + 1);
    const std::size_t q = FindEquals(argument);
    std::string key(argument.substr(0, q));
    const std::string_view value =
        q == std::string_view::npos ? std::string_view() : argument.substr(q + 1);
    key = TrimSpaces(key);
    if (!key.empty() && (key[0] == '/' || key[0] == '-')) key.erase(0, 1);
    record.key = FixedField(key);
    record.value = FixedField(value);
    record.text = TrimSpaces(typed.substr(p, e - p + 1));
    p = e + 1;
  }
}

void ApplyOptions(RunState& state) {
  RunSettings& settings = state.settings;
  for (int i = 1; i <= state.arguments.argumentCount; ++i) {
    const ArgumentRecord& record = state.arguments.records[i];
    const std::string key = TrimSpaces(record.key);
    const std::string value = TrimSpaces(record.value);
    if (key == "NP") settings.gameName = UnderscoresToSpaces(value);
    if (key == "R") settings.reportPath = value;
    if (key == "M") settings.mapPath = value;
    if (key == "P") settings.planetsToComplete = RoundToInt16(NumericValue(value));
    if (key == "HTML") settings.reportFormat = ReportFormat::kHtml;
    if (key == "RST") settings.readResultFiles = true;
    if (key == "CSV") settings.writeCensusCsv = true;
    if (key == "HIST") settings.historyPath = value;
    if (key == "SVG") settings.drawStarMap = true;
    if (key == "WEB") settings.writeStandingsPage = true;
    if (i > 1 && !key.empty() && FindOptionKey(key) == nullptr)
      WarnOfIgnoredArgument(state, record, key);
  }
}

}  // namespace quorbix
