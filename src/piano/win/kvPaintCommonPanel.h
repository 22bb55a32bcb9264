#pragma once
// The paint surface of the drawing views: it draws nothing itself, not even a background
// (unless its Tag is non-zero), and raises OnPaint with its Canvas bound to the paint DC.
#include "gui/TRect.h"
#include "gui/win/TPanel.h"

#include <utility>
#include <vector>

namespace kv {

class TPaintPanel : public TPanel {
public:
    explicit TPaintPanel(TComponent* AOwner) : TPanel(AOwner) {}
    std::string ClassName() const override { return "TPaintPanel"; }

    TNotifyEvent OnPaint;

    // The rectangles the paint being handled must draw, which do not overlap (empty outside a
    // paint message, or when the system could not say): taken once.
    std::vector<TRect> TakeUpdateParts() { return std::exchange(FUpdateParts, {}); }

    LRESULT WndProc(UINT Msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void PaintWindow(HDC DC) override;
    void Paint() override;
    bool EraseBackground(HDC DC) override;

private:
    std::vector<TRect> FUpdateParts;
};

} // namespace kv
