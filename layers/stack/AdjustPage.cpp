#include "layers/stack/AdjustPage.h"
#include "foundation/UiImageTable.h"
#include "maincomponent/GenericAppComponent.h"
#include "ui/SxMainTabComponent.h"

namespace adjustpage
{
    void prepare (SxMainTabComponent& page)
    {
        page.rebuild (5, 3);
        page.setName ("Adjust");
        page.setHomeButtonImages (UiImageTable::getImage ("icon_Mtab_adjust"),
                                  UiImageTable::getImage ("icon_Mtab_adjust_active"),
                                  UiImageTable::getImage ("icon_Mtab_adjust_active"));
        page.rebuild (-2, 3);
    }

    void finish (SxMainTabComponent& page)
    {
        page.layoutControls();

        if (auto* controller = page.getController())
            controller->clearRegisteredControls();

        page.relayoutAnimated (0, false);
    }
}
