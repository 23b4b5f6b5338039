// Where the archive is kept, as the program's settings remember it: the
// folder the user chose once, else "Soraz" in the user's documents.
#pragma once

#include <string>

namespace soraz {

std::string RememberedArchiveFolder();
void RememberArchiveFolder(const std::string& folder);

}  // namespace soraz
