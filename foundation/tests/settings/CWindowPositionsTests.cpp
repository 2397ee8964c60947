#include "foundation/settings/CWindowPositions.h"

#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

namespace {
struct FakeWindow : IPlacementWindow {
    bool GetPlacement(WINDOWPLACEMENT& p) override
    {
        p = current;
        return true;
    }
    bool SetPlacement(const WINDOWPLACEMENT& p) override
    {
        current = p;
        ++sets;
        return true;
    }
    WINDOWPLACEMENT current;
    int sets = 0;
};

WINDOWPLACEMENT Placement(UINT show, RECT normal)
{
    WINDOWPLACEMENT p;
    p.length = sizeof p;
    p.showCmd = show;
    p.ptMaxPosition = {-8, -8};
    p.rcNormalPosition = normal;
    return p;
}
} // namespace

TEST(WindowPositions, SaveAndRestore)
{
    TempHome home;
    FakeWindow w;
    w.current = Placement(SW_SHOWMAXIMIZED_CMD, {10, 20, 410, 320});
    ASSERT_TRUE(SaveWindowPlacement(w, "ImportProgress"));
    CWindowPositions reader("ImportProgress");
    int value = 0;
    reader.ReadInt("NormalRight", value, 0);
    EXPECT_EQ(value, 410);
    reader.ReadInt("MaxLeft", value, 0);
    EXPECT_EQ(value, -8);

    FakeWindow fresh;
    fresh.current = Placement(1, {0, 0, 100, 100});
    ASSERT_TRUE(RestoreWindowPlacement(fresh, "ImportProgress"));
    EXPECT_EQ(fresh.current.showCmd, SW_SHOWMAXIMIZED_CMD);
    EXPECT_EQ(fresh.current.rcNormalPosition.bottom, 320);
    EXPECT_EQ(fresh.current.length, sizeof(WINDOWPLACEMENT));

    // Stored minimised: opens restored.
    w.current = Placement(SW_SHOWMINIMIZED_CMD, {1, 2, 3, 4});
    SaveWindowPlacement(w, "ImportQuery");
    RestoreWindowPlacement(fresh, "ImportQuery");
    EXPECT_EQ(fresh.current.showCmd, SW_RESTORE_CMD);

    // A right edge of 0 is not a placement: the window keeps its place.
    w.current = Placement(1, {5, 5, 0, 50});
    SaveWindowPlacement(w, "Odd");
    fresh.sets = 0;
    RestoreWindowPlacement(fresh, "Odd");
    EXPECT_EQ(fresh.sets, 0);
    RestoreWindowPlacement(fresh, "NeverSaved");
    EXPECT_EQ(fresh.sets, 0);

    // A maximised window keeps the normal rectangle the object already holds.
    CWindowPositions positions("Kept");
    FakeWindow normal;
    normal.current = Placement(1, {30, 40, 330, 240});
    positions.Restore(normal); // nothing stored yet
    positions.m_wp.rcNormalPosition = {30, 40, 330, 240};
    normal.current = Placement(SW_SHOWMAXIMIZED_CMD, {0, 0, 1920, 1080});
    positions.Save(normal);
    positions.ReadInt("NormalRight", value, 0);
    EXPECT_EQ(value, 330);
}

TEST(WindowPositions, CentringAndHelpIds)
{
    TempHome home;
    POINT p = CenteredWindowOrigin(1920, 1080, 400, 300);
    EXPECT_EQ(p.x, 760);
    EXPECT_EQ(p.y, 390);
    p = CenteredWindowOrigin(1920, 1080, 2001, 300);
    EXPECT_EQ(p.x, -40);

    EXPECT_EQ(GetDialogHelpId("ImportQuery"), 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Admin\\Dialog Help IDs", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD id = 1600;
    RegSetValueExA(key, "ImportQuery", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof id);
    RegCloseKey(key);
    EXPECT_EQ(GetDialogHelpId("importquery"), 1600);
    EXPECT_EQ(GetDialogHelpId("Other"), 0);
}
