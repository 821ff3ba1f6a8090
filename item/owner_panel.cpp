// item/owner_panel.cpp: loading the owner section and its picture, and painting the panel.
#include "item/owner_panel.h"

#include "device/gdi/gdi_api.h"
#include "device/ui/message_box.h"
#include "device/win/window_api.h"
#include "settings/envfile/env_file.h"

OwnerPanel::~OwnerPanel()
{
    ReleaseOwnerPicture(m_picture);
}

bool OwnerPanel::Load(EnvFile& file, HWND hwnd)
{
    m_loaded = true;
    file.ReadOwner(m_owner);
    if (m_owner.szPicture[0]) {
        if (LoadOwnerPicture(m_owner.szPicture, m_picture) == PictureLoad::TooLarge)
            MessageBoxW(hwnd, kOwnerTooLargeText, kOwnerTooLargeTitle, MB_OK | MB_ICONEXCLAMATION);
    } else {
        ReleaseOwnerPicture(m_picture);
    }
    HDC hdc = GetDC(hwnd);
    m_layout = LayOutOwner(hdc, Section(), m_picture);
    ReleaseDC(hwnd, hdc);
    return true;
}

OwnerSection OwnerPanel::Section() const
{
    OwnerSection section;
    section.noPicture = m_owner.bNoPicture != 0;
    section.sizePercent = EffectivePictureSize(m_owner.nPictureSize);
    section.frame = m_owner.bFrame != 0;
    section.frameColor = static_cast<COLORREF>(m_owner.crFrame);
    section.pictureLeft = m_owner.bPictureLeft != 0;
    section.text = FieldText(m_owner.szText);
    return section;
}

void OwnerPanel::Paint(HWND hwnd, HDC hdc)
{
    if (!m_loaded)
        return;
    RECT client {};
    GetClientRect(hwnd, &client);
    DrawOwner(hdc, client.right - client.left, Section(), m_picture, m_layout);
}
