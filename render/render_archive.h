// soraz-render --archive DIR --out DIR2: every evening kept in an archive
// folder drawn as one map each (SVG and PNG, the options as for one file),
// as the archive window shows it (with its kept isobar file, a hand
// correction, when it has one), and an index.html of them by date. The
// evenings are shared among worker processes, one a processor, forked
// before the toolkit is loaded so each loads it once for all its maps; an
// evening whose pictures are newer than its entries and its isobar file and
// were drawn with the same options is left as it is.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "render/picture.h"
#include "render/render_options.h"
#include "store/archive.h"

namespace soraz {

// `args` are the whole command line, from which each map's own is made.
// Exit status 0 when every evening was drawn or up to date, 1 when any could
// not be (each named on `err`; the rest are drawn all the same).
int RenderArchive(const std::vector<std::string>& args, const RenderOptions& options, std::ostream& out,
                  std::ostream& err, const PictureMaker& make_picture);

// The index page of the drawn evenings, newest first: the date, the
// reports, the score when there is one, the map small with links to its SVG
// and PNG.
std::string ArchiveIndexHtml(const std::vector<ArchivedEvening>& evenings);

}  // namespace soraz
