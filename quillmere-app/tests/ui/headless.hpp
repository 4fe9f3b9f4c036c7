#pragma once
// An ImGui context with the program's fonts and no renderer: frames are built and ended, and
// the draw data is inspected instead of being sent to a GPU.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

#include "ui/fonts.hpp"

namespace qm::ui::test {

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 820);
        io.DeltaTime = 1.0f / 60.0f;
        // Like the OpenGL 2.1 renderer: no vertex offsets, so a window's draw list must stay
        // under 65,536 vertices as a whole.
        io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
        load_fonts(1.0f);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::StyleColorsDark();
    }
    void TearDown() override { ImGui::DestroyContext(ctx_); }

    // One frame with body drawn inside a full-screen window named "w".
    ImDrawData* frame(const std::function<void()>& body) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoDecoration);
        body();
        ImGui::End();
        ImGui::Render();
        return ImGui::GetDrawData();
    }

    static int max_vertices_per_list(const ImDrawData* d) {
        int m = 0;
        for (int i = 0; i < d->CmdListsCount; ++i) m = std::max(m, d->CmdLists[i]->VtxBuffer.Size);
        return m;
    }

    ImGuiContext* ctx_ = nullptr;
};

}  // namespace qm::ui::test
