/*
 * Checks that the silent sound and music devices are single shared objects that can serve as
 * services of an environment, and that their calls report success although nothing is played. They
 * can be used again after Release.
 */
#include "framework/devices/SilentMusicDevice.h"
#include "framework/devices/SilentSoundDevice.h"

#include <gtest/gtest.h>

namespace
{
TEST(SilentDevices, AreOneObjectEachAndServices)
{
    EXPECT_EQ(CSilentSoundDevice::Get(), CSilentSoundDevice::Get());
    EXPECT_EQ(CSilentMusicDevice::Get(), CSilentMusicDevice::Get());

    IEnvironment environment;
    environment.SetService("Sound", CSilentSoundDevice::Get());
    environment.SetService("Music", CSilentMusicDevice::Get());
    // GetService returns the base type, so the device is cast to IService before the pointers are
    // compared.
    EXPECT_EQ(environment.GetService("Sound"), static_cast<IService*>(CSilentSoundDevice::Get()));
    EXPECT_EQ(CSilentMusicDevice::Get()->GetOwnerEnvironment(), &environment);
    // The shared devices outlast this local environment, so both are taken out before it goes
    // away.
    environment.RemoveService("Sound");
    environment.RemoveService("Music");
}

TEST(SilentDevices, SucceedWithoutDoingAnything)
{
    ISoundDevice* sound = CSilentSoundDevice::Get();
    EXPECT_TRUE(sound->Init(GetEnvironment(), nullptr, 16));
    EXPECT_TRUE(sound->SetVolume(100, 1));
    EXPECT_EQ(sound->GetVolume(1), 0) << "there is no volume to report";
    EXPECT_TRUE(sound->PlaySound(3, 0));
    EXPECT_TRUE(sound->LoopSound(3));
    EXPECT_TRUE(sound->StopSound(3));
    EXPECT_TRUE(sound->PlaySound(-1, 0)) << "any id will do";
    EXPECT_TRUE(sound->Release());
    EXPECT_TRUE(sound->Init(GetEnvironment(), nullptr, 16)) << "usable again after Release";

    IMusicDevice* music = CSilentMusicDevice::Get();
    EXPECT_TRUE(music->Init(GetEnvironment(), nullptr));
    EXPECT_TRUE(music->SetVolume(80));
    // Opening music is the one call here that answers false; PlayMusic still answers true after
    // it.
    EXPECT_FALSE(music->OpenMusic("sounds\\TitleTheme.ogg")) << "nothing can be played";
    EXPECT_TRUE(music->PlayMusic(1));
    EXPECT_TRUE(music->Release());
}
} // namespace
