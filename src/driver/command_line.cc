#include "driver/command_line.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/cp850.h"
#include "base/limits.h"
#include "base/message_catalogue.h"
#include "base/text_helpers.h"
#include "base/utf8_text.h"
#include "config/configuration_file.h"
#include "state/option_table.h"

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

// The warning for an argument after the first that is no option: it does nothing.
void WarnOfIgnoredArgument(RunContext& context, const ArgumentRecord& record,
                           const std::string& key) {
  const std::size_t colon = key.find(':');
  const OptionRow* typed =
      colon == std::string::npos ? nullptr : FindCommandOption(key.substr(0, colon));
  context.Warn(
      typed != nullptr && typed->kind != OptionKind::kFlag
          ? FormatText(Text850("se ignora el argumento {1} (las opciones se escriben /{2}=valor)"),
                       {record.text, key.substr(0, colon)})
          : FormatText(Text850("se ignora el argumento {1} (las opciones son {2})"),
                       {record.text, CommandOptionList()}));
}

// The warnings for an option that wants a value: given without one, or with one cut.
void WarnOfIncompleteOption(RunContext& context, const ArgumentRecord& record,
                            const OptionRow& option) {
  if (option.kind == OptionKind::kFlag) return;
  const std::string key = "/" + std::string(option.commandKey);
  if (!record.valueGiven) {
    context.Warn(FormatText(Text850("la opción {1} no lleva valor: se escribe {1}={2}"),
                            {key, TextCp850(option.valueName)}));
  } else if (record.cut) {
    context.Warn(FormatText(
        Text850("el valor de {1}= tiene más de {2} caracteres y se toma "
                "cortado: {3}"),
        {key, NumberText(static_cast<long long>(kFieldWidth)), TrimSpaces(record.value)}));
  }
}

// Whether `value` begins with a number as NumericValue reads one: blanks aside, a sign, a
// point, then a digit, or a based constant ("&H10"). One that does not reads as 0.
bool BeginsWithNumber(std::string_view value) {
  const std::string text = RemoveSpaces(value);
  std::size_t i = 0;
  if (i < text.size() && text[i] == '&') return true;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The warning for a number option whose value is no number: it reads as 0 and so overrides
// `overridden` (the setting it replaces, as it was given; empty for none).
void WarnOfNoNumber(RunContext& context, const ArgumentRecord& record, const OptionRow& option,
                    const std::string& overridden) {
  const std::string value = TrimSpaces(record.text.substr(record.text.find('=') + 1));
  context.Warn(FormatText(overridden.empty()
                              ? Text850("el valor {1} de /{2}= no es un número y vale 0")
                              : Text850("el valor {1} de /{2}= no es un número y vale 0: deja sin "
                                        "efecto {3}"),
                          {value, option.commandKey, overridden}));
}

// A first argument that is also an option key (a folder named P, NP, HTML, ...) is applied as
// that option too: said so, with the way to name the folder alone.
void WarnOfDirectoryTakenAsOption(RunContext& context, const ArgumentRecord& first,
                                  const OptionRow& option) {
  context.Warn(FormatText(Text850("el directorio de la partida {1} se toma también como la opción "
                                  "/{2}: para que sea solo el directorio, escríbelo ./{1}"),
                          {first.typedKey, option.commandKey}));
}

}  // namespace

std::string ReadCommandTail(std::string_view raw) { return UpperCase(TypedTail(raw)); }

// With no blank left, the result is the last character's index, so the caller's e - p + 1 takes
// the rest whole. The text must not be empty, or size() - 1 wraps round.
std::size_t FindNextSpace(std::string_view text, std::size_t from) {
  const std::size_t space = text.find(' ', from);
  return space == std::string_view::npos ? text.size() - 1 : space;
}

std::size_t FindEquals(std::string_view text) { return text.find('='); }

ArgumentTable SplitCommandLine(std::string_view commandTail) {
  ArgumentTable table;
  const std::string_view typed = TypedTail(commandTail);
  const std::string tail = UpperCase(typed);
  if (tail.empty()) return table;
  // Every blank after the first of a run starts an empty argument: arguments are separated
  // by single blanks, and each one keeps the blank that follows it.
  const std::size_t length = tail.size();
  std::size_t p = 0;
  while (p < length) {
    const std::size_t e = FindNextSpace(tail, p);
    if (table.argumentCount == kMaxArguments) {
      throw LimitExceeded(
          FormatText(Text850("demasiados argumentos en la línea de órdenes (máximo {1})"),
                     {NumberText(kMaxArguments)}));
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
    std::string typedKey = TrimSpaces(std::string_view(record.text).substr(0, q));
    if (!typedKey.empty() && (typedKey[0] == '/' || typedKey[0] == '-')) typedKey.erase(0, 1);
    record.typedKey = std::move(typedKey);
    record.valueGiven = q != std::string_view::npos;
    record.cut = key.size() > kFieldWidth || TrimSpaces(value).size() > kFieldWidth;
    p = e + 1;
  }
  return table;
}

std::string GameDirectoryOf(const ArgumentTable& arguments) {
  std::string directory = TrimSpaces(arguments.records[1].key);
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

std::string TypedGameDirectory(const ArgumentTable& arguments) {
  return arguments.records[1].typedKey.substr(
      0, std::min(arguments.records[1].typedKey.size(), kFieldWidth));
}

void WarnOfCutGameDirectory(const ArgumentTable& arguments, RunContext& context) {
  if (arguments.argumentCount == 0 || !arguments.records[1].cut) return;
  // As the host spells them: a POSIX host's "/" became "\\" in the tail.
  FileSystem& files = context.fileSystem;
  const std::string typed = files.HostPathText(arguments.records[1].typedKey);
  context.Warn(FormatText(Text850("el directorio de la partida tiene más de {1} caracteres y se "
                                  "toma cortado: {2}; para una partida en {3}, entra en ella (cd "
                                  "{3}) y da el directorio . (quorbix .)"),
                          {NumberText(static_cast<long long>(kFieldWidth)),
                           files.HostPathText(TypedGameDirectory(arguments)), typed}));
}

std::string TypedSpelling(const RunContext& context, std::string_view text,
                          std::initializer_list<std::string_view> settingTexts) {
  // Component by component: a path the program built (the game directory, then a name from
  // an option) is typed in pieces.
  const auto spell = [&](std::string_view component) {
    const std::string wanted = UpperCase(component);
    if (wanted.empty()) return std::string(component);
    // Only a whole component of what was typed: between blanks, "=" or separators.
    const auto within = [&](std::string_view typed) -> std::optional<std::string> {
      const std::string upper = UpperCase(typed);
      for (std::size_t at = upper.find(wanted); at != std::string::npos;
           at = upper.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        const bool starts =
            at == 0 || std::string_view(" =\\/:").find(upper[at - 1]) != std::string_view::npos;
        const bool ends = end == upper.size() ||
                          std::string_view(" \\/").find(upper[end]) != std::string_view::npos;
        if (starts && ends) return std::string(typed.substr(at, wanted.size()));
      }
      return std::nullopt;
    };
    if (auto typed = within(context.typedTail)) return *typed;
    for (const std::string_view setting : settingTexts) {
      if (auto typed = within(setting)) return *typed;
    }
    return std::string(component);
  };
  std::string spelled;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\\', start);
    spelled += spell(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return spelled;
    spelled += '\\';
    start = end + 1;
  }
}

void AdviseBackslashes(RunContext& context, const RunSettings& settings) {
  for (const OptionRow& row : OptionTable()) {
    if (row.path == nullptr) continue;
    const std::string value = TrimSpaces(settings.*row.path);
    const std::size_t slash = value.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string folder = value.substr(0, slash + 1);
    // Read as DOS reads it, a path without a backslash is a bare name in the game directory.
    const bool bare = TrimSpaces(DirectoryPart(folder)).empty();
    if (context.fileSystem.DirectoryExists(bare ? settings.gameDirectory + folder : folder))
      continue;
    std::string backslashed = value;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    context.diagnostics.Report(
        FormatText(Text850("{1}{2} separa las carpetas con /, y en una ruta de {3} se separan con "
                           "\\: escribe {1}{4}"),
                   {row.settingsKey, value, kConfigurationFileName, backslashed}));
  }
}

std::string CommandOptionList() {
  std::vector<const OptionRow*> options;
  for (const OptionRow& row : OptionTable()) {
    if (!row.commandKey.empty()) options.push_back(&row);
  }
  std::string list;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (i > 0) list += i + 1 == options.size() ? Text850(" y ") : ", ";
    list += "/" + std::string(options[i]->commandKey) +
            (options[i]->kind == OptionKind::kFlag ? "" : "=");
  }
  return list;
}

void ApplyOptions(const ArgumentTable& arguments, RunSettings& settings, RunContext& context) {
  // What the number option's value last came from, for the warning of a value that is none.
  // The file's NUMPLAN= is the only number setting.
  std::string numberSource;
  for (const OptionRow& row : OptionTable()) {
    if (row.kind == OptionKind::kNumber && settings.planetsToComplete != 0) {
      numberSource = FormatText(
          Text850("{1}{2} de {3}"),
          {row.settingsKey, NumberText(settings.planetsToComplete), kConfigurationFileName});
    }
  }
  for (int i = 1; i <= arguments.argumentCount; ++i) {
    const ArgumentRecord& record = arguments.records[i];
    const std::string key = TrimSpaces(record.key);
    const OptionRow* option = FindCommandOption(key);
    if (option != nullptr) {
      if (i == 1) WarnOfDirectoryTakenAsOption(context, record, *option);
      const std::string value = TrimSpaces(record.value);
      option->apply(settings, value);
      WarnOfIncompleteOption(context, record, *option);
      if (option->kind == OptionKind::kNumber && !value.empty()) {
        if (!BeginsWithNumber(value)) WarnOfNoNumber(context, record, *option, numberSource);
        numberSource = record.text;
      }
    }
    if (i > 1 && !key.empty() && option == nullptr) WarnOfIgnoredArgument(context, record, key);
  }
}

}  // namespace quorbix
