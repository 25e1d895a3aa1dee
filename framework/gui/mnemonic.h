// Menu texts mark their mnemonic with "&" ("&File": F); GTK marks it with
// "_". "&&" stands for a plain "&", and a "_" of the text is doubled so that
// GTK shows it as it is.
#pragma once

#include <string>
#include <string_view>

namespace fw {

std::string MnemonicToGtk(std::string_view text);

}  // namespace fw
