// item/owner_panel.h: OwnerPanel, the item's kind-3 panel: the owner's picture and text from the
// owner section, drawn by item/owner_drawing.h.
// 1. The picture is read and decoded once per loading; a changed file shows at the next loading.
// 2. The height is computed at loading; the panel takes no taps.
#pragma once

#include "item/owner_drawing.h"
#include "item/panel.h"
#include "settings/envfile/env_layout.h"

class OwnerPanel : public Panel {
public:
    ~OwnerPanel() override;
    bool Load(EnvFile& file, HWND hwnd) override;
    int Height() override { return m_layout.height; }
    void Paint(HWND hwnd, HDC hdc) override;
    void Tap(POINT, HDC) override {}

    const OwnerLayout& Layout() const { return m_layout; }
    const OwnerPicture& Picture() const { return m_picture; }

private:
    OwnerSection Section() const;

    EnvOwner m_owner = DefaultOwner();
    OwnerPicture m_picture;
    OwnerLayout m_layout;
};
