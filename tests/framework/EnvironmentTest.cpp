/*
 * Checks the order in which the environment tells services about each other, and the key and value
 * store registered with it elsewhere. The journal services write every notification into one
 * shared list, so a single comparison covers who was told, about what and in which order. A
 * service is attached or detached first, then the others are told in order of their registered
 * names. Most tests register services, clear the journal and then look at one further step.
 */
#include "framework/Environment.h"
#include "framework/GlobalRegistry.h"

#include "tests/framework/Journal.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Writes every notification to a journal as "who.What(name)".
class JournalService : public IService
{
public:
    // The name here is only the label used in the journal; the name a service is registered under
    // is given to SetService and shows up in the brackets.
    JournalService(std::string name, Journal* journal) : m_name(std::move(name)), m_journal(journal)
    {
    }

    void OnServiceAdded(const std::string& name, IService* service) override
    {
        Write("Added", name);
        lastSeen = service;
    }
    void OnServiceRemoved(const std::string& name, IService* service) override
    {
        Write("Removed", name);
        lastSeen = service;
    }
    void OnAttach() override { Write("Attach", ""); }
    void OnDetach() override { Write("Detach", ""); }

    IService* lastSeen = nullptr;

private:
    void Write(const char* what, const std::string& name)
    {
        m_journal->push_back(m_name + "." + what + "(" + name + ")");
    }

    std::string m_name;
    Journal* m_journal;
};

class EnvironmentTest : public testing::Test
{
protected:
    // Declared first because the services below keep a pointer to it.
    Journal journal;
    IEnvironment environment;
    JournalService sound{"sound", &journal};
    JournalService music{"music", &journal};
    JournalService registry{"registry", &journal};
    JournalService renderer{"renderer", &journal};
};

TEST_F(EnvironmentTest, NewServiceIsAnnouncedToTheOthersInNameOrder)
{
    environment.SetService("Sound", &sound);
    environment.SetService("Music", &music);
    // Registered last but told first below, which shows that the name decides and not the order of
    // registration.
    environment.SetService("GlobalRegistry", &registry);
    journal.clear();

    environment.SetService("Renderer", &renderer);
    // The newcomer is attached before anyone hears of it, and it gets no Added call about itself.
    EXPECT_EQ(journal, (Journal{"renderer.Attach()", "registry.Added(Renderer)",
                                "music.Added(Renderer)", "sound.Added(Renderer)"}));
    EXPECT_EQ(sound.lastSeen, &renderer);
    EXPECT_EQ(environment.GetService("Renderer"), &renderer);
    EXPECT_EQ(renderer.GetOwnerEnvironment(), &environment);
}

TEST_F(EnvironmentTest, RemovedServiceIsAnnouncedWhileStillListed)
{
    environment.SetService("Sound", &sound);
    environment.SetService("Music", &music);
    IService* listedDuringRemoval = nullptr;
    class Probe : public IService
    {
    public:
        Probe(IEnvironment& env, IService*& seen) : m_env(env), m_seen(seen) {}
        void OnServiceRemoved(const std::string& name, IService*) override
        {
            // Looks the name up in the middle of the removal. The service is still found here,
            // although it has been detached, and is gone once RemoveService returns.
            m_seen = m_env.GetService(name);
        }

    private:
        IEnvironment& m_env;
        IService*& m_seen;
    } probe(environment, listedDuringRemoval);
    environment.SetService("Probe", &probe);
    journal.clear();

    environment.RemoveService("Sound");
    EXPECT_EQ(journal, (Journal{"sound.Detach()", "music.Removed(Sound)"}));
    EXPECT_EQ(listedDuringRemoval, &sound);
    EXPECT_EQ(environment.GetService("Sound"), nullptr);
    EXPECT_EQ(sound.GetOwnerEnvironment(), nullptr);
    // The probe is local to this test while the environment belongs to the fixture, so the entry
    // must go before the probe does.
    environment.RemoveService("Probe");
}

TEST_F(EnvironmentTest, ReRegisteringGoesThroughDetachAndAttach)
{
    environment.SetService("Sound", &sound);
    environment.SetService("Music", &music);
    journal.clear();

    environment.RemoveService("Music");
    environment.SetService("Music", &music);
    EXPECT_EQ(journal, (Journal{"music.Detach()", "sound.Removed(Music)", "music.Attach()",
                                "sound.Added(Music)"}));
}

TEST_F(EnvironmentTest, SecondServiceUnderANameInUseIsRefused)
{
    environment.SetService("Sound", &sound);
    journal.clear();
    LogCapture log;

    environment.SetService("Sound", &music);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "IEnvironment::SetService Service Sound already registered!"}));
    EXPECT_EQ(environment.GetService("Sound"), &sound);
    // The refused service was never attached, so it has no owner and the first one keeps the name.
    EXPECT_EQ(music.GetOwnerEnvironment(), nullptr);
    EXPECT_TRUE(journal.empty()) << "nobody hears of a refused service";
}

TEST_F(EnvironmentTest, UnknownNamesAndNullServicesAreSilent)
{
    LogCapture log;
    environment.RemoveService("Nobody");
    EXPECT_EQ(environment.GetService("Nobody"), nullptr);
    // A null service is dropped without a log line, and the lookup afterwards finds nothing.
    environment.SetService("Null", nullptr);
    EXPECT_EQ(environment.GetService("Null"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EnvironmentTest, ServicesMayRemoveOthersWhileBeingNotified)
{
    environment.SetService("Music", &music);
    environment.SetService("Sound", &sound);
    class Remover : public IService
    {
    public:
        explicit Remover(IEnvironment& env) : m_env(env) {}
        void OnServiceAdded(const std::string&, IService*) override
        {
            // Changes the list of services while the environment is still working through it for
            // another announcement.
            m_env.RemoveService("Music");
        }

    private:
        IEnvironment& m_env;
    } remover(environment);
    environment.SetService("Bootstrap", &remover);
    journal.clear();

    // "Bootstrap" sorts first: it removes "Music" before "Music" would hear
    // of "Renderer", so "Music" must not be told.
    environment.SetService("Renderer", &renderer);
    // The inner removal runs to its end first: renderer and sound both hear that Music is gone
    // before sound hears of Renderer. The renderer is told as well because it was already listed
    // when the announcement began.
    EXPECT_EQ(journal, (Journal{"renderer.Attach()", "music.Detach()", "renderer.Removed(Music)",
                                "sound.Removed(Music)", "sound.Added(Renderer)"}));
    environment.RemoveService("Bootstrap");
}

TEST(EnvironmentProcessWide, OneEnvironmentPerProcess)
{
    ASSERT_NE(GetEnvironment(), nullptr);
    // Code that registers a service and code that looks it up may each call GetEnvironment and
    // must meet in the same object.
    EXPECT_EQ(GetEnvironment(), GetEnvironment());
}

TEST(GlobalRegistry, SettingAKeyAgainReplacesItsValue)
{
    CGlobalRegistry registry;
    registry.SetValue("volume", "7");
    registry.SetValue("name", "Ambrel");
    registry.SetValue("volume", "9");

    // Walking the registry gives the pairs in key order, so "name" precedes "volume" although it
    // was set later, and the replaced key appears once.
    std::vector<std::pair<std::string, std::string>> pairs(registry.begin(), registry.end());
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"name", "Ambrel"},
                                                                       {"volume", "9"}}));
    EXPECT_EQ(registry.GetValue("volume"), "9");
    // The second argument is what comes back for a missing key. Asking does not create the key, as
    // the next check shows.
    EXPECT_EQ(registry.GetValue("missing", "none"), "none");
    EXPECT_FALSE(registry.HasValue("missing"));
}
} // namespace
