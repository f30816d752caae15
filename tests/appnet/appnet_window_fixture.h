#pragma once

// The counter service fixture with Vantrix's main window pointed at it: a
// settings file of the test's own and the service's socket.

#include "appnet_service_fixture.h"
#include "persistence/ini_storage.h"
#include "shell/main_window.h"
#include "shell/startup.h"

namespace vx {
namespace {

class AppNetWindowFixture : public AppNetServiceFixture {
protected:
    void SetUp() override {
        AppNetServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LayoutStorage = std::make_shared<TLayoutManagerINIStorage>();
        LayoutStorage->SetFileName(FDir.file("vantrix.ini"));
        TMainWindow::AppNetSocket = FSocket;
    }
    void TearDown() override {
        TMainWindow::AppNetSocket = kAppNetSocket;
        LayoutStorage.reset();
        AppNetServiceFixture::TearDown();
    }
};

}  // namespace
}  // namespace vx
