#pragma once
#include <memory>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListGeometry.h"
#include "pc_clients/dorvane/presentation/gui/Hdr.h"

class ListFrame;

// The further headers of a two-column pane that snakes its rows (the extensions and favourites
// panes): one per used column after the first, repeating the main header's captions, neither
// sizable nor clickable. Each also covers the one-pixel gap before its column; the last one's
// second section is one pixel wider, to the end of the last column. GUI thread only.
std::vector<std::unique_ptr<Hdr>> BuildSnakingHeaders(ListFrame& frame, HdrCallback* callback,
                                                      const listgeom::ColumnPlan& plan);

// The index of the section in the header, -1 when it is not one of its sections.
int SectionIndex(Hdr& hdr, const HdrSection& section);
