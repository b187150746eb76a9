#include "host/posix_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "base/cp850.h"
#include "platform/file_system.h"

namespace quorbix {
namespace {

std::string CreateErrorText(int error) {
  try {
    ThrowCreateError("no se puede crear el archivo en", "/usr/share/doc/quorbix/examples/game",
                     error);
  } catch (const PlatformError& failure) {
    return failure.what();
  }
  return "";
}

// A directory that is not the user's to write, as an installed example game's: the message
// says to copy the game first, without a command of its own (the folder may hold more than the
// game); any other failure names only its cause. The cause is Spanish in any locale.
TEST(PosixCreateError, AWriteProtectedDirectorySaysToCopyTheGame) {
  for (const int error : {EACCES, EPERM, EROFS}) {
    const std::string text = CreateErrorText(error);
    EXPECT_TRUE(
        text.starts_with("no se puede crear el archivo en "
                         "/usr/share/doc/quorbix/examples/game: "))
        << text;
    EXPECT_TRUE(text.ends_with(Cp850("; si la carpeta no es tuya, como la de la partida de "
                                     "ejemplo instalada, copia la partida a una carpeta tuya y "
                                     "da esa")
                                   .str()))
        << text;
    EXPECT_EQ(text.find("cp -r"), std::string::npos);
  }
  EXPECT_EQ(CreateErrorText(ENOSPC),
            "no se puede crear el archivo en /usr/share/doc/quorbix/examples/game: no queda "
            "espacio en el dispositivo");
}

}  // namespace
}  // namespace quorbix
