/*
 * Starts the server before the keys, which need its display; each later F3 press is paired with a
 * numbered file.
 */
#include "tests/e2e/XvfbGame.h"

void XvfbGame::SetUp()
{
    const std::string missing = MissingForXvfb();
    if (!missing.empty())
        GTEST_SKIP() << "not installed: " << missing << " (scripts/setup installs them)";
    m_server = std::make_unique<XServer>(BareServer());
    ASSERT_TRUE(m_server->IsRunning()) << m_server->Problem();
    m_keys = std::make_unique<XKeys>(m_server->Display());
    m_folder = OwnProgramFolder(m_run);
    ASSERT_FALSE(m_folder.empty());
}

Screenshot XvfbGame::Shoot()
{
    // The first shot is 1; a fixture that restarts the game zeroes m_shots first.
    const std::string path = FreshShotPath(m_folder, ++m_shots);
    m_keys->Press({"F3"});
    Screenshot shot = Screenshot::WaitFor(path, ShotDeadline);
    // Not fatal: the caller still gets the invalid shot.
    EXPECT_TRUE(shot.IsValid()) << path << " never came:\n" << m_run.Output();
    return shot;
}
