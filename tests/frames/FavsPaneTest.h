#pragma once
// The models and the router as the main window holds them, no favourite stored, and the
// favourites pane, shown once a test has filled the models it reads. Test thread only.
#include <memory>

#include "pc_clients/dorvane/presentation/frames/TFavsFrame.h"
#include "tests/favorites/FavsTestEnv.h"
#include "tests/routing/RoutedModels.h"

class FavsPaneTest : public FavsTest {
protected:
    FavsPaneTest()
    {
        LoadDirectory();
        models_ = std::make_unique<RoutedModels>();
    }

    ~FavsPaneTest() override
    {
        models_->favs.RemoveViewer(&frame_);
        frame_.Stop();
        models_->favs.Clear();
        models_.reset();
    }

    void ShowPane()
    {
        frame_.resize(420, 300);
        frame_.Start();
        models_->favs.AddViewer(&frame_);
        models_->favs.Refresh();
    }

    TFavsFrame frame_{nullptr};
    std::unique_ptr<RoutedModels> models_;
};
