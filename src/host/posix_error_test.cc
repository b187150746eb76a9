#include "host/posix_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "base/cp850.h"
#include "platform/file_system.h"

namespace quorbix {
namespace {

std::string CreateErrorText(int error) {
  try {
    ThrowCreateError("no se puede crear el informe en", "/usr/share/doc/quorbix/examples/game",
                     error);
  } catch (const PlatformError& failure) {
    return failure.what();
  }
  return "";
}

// A directory that is not the user's to write, as an installed example game's: the message
// says to copy it first; any other failure names only its cause.
TEST(PosixCreateError, AWriteProtectedDirectorySaysToCopyTheGame) {
  for (const int error : {EACCES, EPERM, EROFS}) {
    const std::string text = CreateErrorText(error);
    EXPECT_TRUE(
        text.starts_with("no se puede crear el informe en "
                         "/usr/share/doc/quorbix/examples/game: "))
        << text;
    EXPECT_TRUE(text.ends_with(Cp850(": cp -r /usr/share/doc/quorbix/examples/game ~/game").str()))
        << text;
  }
  EXPECT_EQ(CreateErrorText(ENOSPC).find("cp -r"), std::string::npos);
}

}  // namespace
}  // namespace quorbix
