#pragma once

class SxMainTabComponent;

namespace adjustpage
{
    // Makes the layer's first tab page the "Adjust" page: its row gaps and
    // the home tab with the compiled-in adjust pictures.
    void prepare (SxMainTabComponent& page);

    // Lays the rows out once the page holds them all.
    void finish (SxMainTabComponent& page);
}
