// A source that marks texts as the program's do, for the tests of tools/messages.py.
// Text("a comment is not a text")
const auto a = Text850(" Leyendo el mapa...");
const auto b = Text("{1} de {2} planetas");
const char* c = TextId("número");
const auto d = Text(
    "una línea "
    "en dos partes");
const auto e = Text850("con \"comillas\"");
const long f = 1'000;  // a digit separator is no character literal
const auto g = NotAMarker("nada");
