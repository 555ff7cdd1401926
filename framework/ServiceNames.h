#pragma once
/// \file
/// The names the parts of the program know each other by: services in the
/// environment, the notification topics services pass each other, and the
/// events of the event queue. Plug-ins and the game use these instead of
/// spelling the texts out.

namespace ServiceName
{
inline constexpr const char AssetLoader[] = "AssetLoader";
inline constexpr const char GlobalRegistry[] = "GlobalRegistry";
inline constexpr const char GlobalQueue[] = "GlobalQueue";
inline constexpr const char ImageLoader[] = "ImageLoader";
inline constexpr const char SubclassManager[] = "SubclassManager";
inline constexpr const char Logger[] = "Logger";
inline constexpr const char Renderer[] = "Renderer";
inline constexpr const char Sound[] = "Sound";
inline constexpr const char Music[] = "Music";
inline constexpr const char Input[] = "Input";
inline constexpr const char Gui[] = "GUI";
inline constexpr const char WindowFrame[] = "WindowFrame";
/// The audio output that the sound and music plug-ins share: registered by
/// the first of them to start, removed by the last to stop.
inline constexpr const char AudioMixer[] = "AudioMixer";
} // namespace ServiceName

namespace NotifyTopic
{
/// Sent by the builders of image, section and font assets to the "GUI"
/// service, with the asset loader as data, once the fonts exist.
inline constexpr const char AssetsLoaded[] = "AssetLoader.AssetsLoaded";
} // namespace NotifyTopic

namespace EventName
{
/// Posted by states and the game; the application's listener carries them out.
/// "App.ChangeState" and "App.PushState" take a state name as text or a new
/// state as param1 (PointerParam), "App.PushStateOnStack" the state as param1.
inline constexpr const char ChangeState[] = "App.ChangeState";
inline constexpr const char PushState[] = "App.PushState";
inline constexpr const char PopState[] = "App.PopState";
inline constexpr const char PushStateOnStack[] = "App.PushStateOnStack";
inline constexpr const char ShutDown[] = "App.ShutDown";
inline constexpr const char ToggleWindowMode[] = "App.ToggleWindowMode";
inline constexpr const char ToggleAcceleration[] = "App.ToggleAcceleration";
/// Sent by the application to every listener when the shutdown sequence begins.
inline constexpr const char ShuttingDown[] = "App.Info.ShuttingDown";

/// Posted by the state stack with the state's name as text.
inline constexpr const char StateInitialized[] = "App.StateInitialized";
inline constexpr const char StateExited[] = "App.StateExited";
inline constexpr const char StatePushedOnStack[] = "App.StatePushedOnStack";
inline constexpr const char StateRemovedFromStack[] = "App.StateRemovedFromStack";
/// Registered for the states' own use.
inline constexpr const char SendStateParam[] = "App.SendStateParam";

/// Registered by the event queue itself.
inline constexpr const char AddListener[] = "Queue.AddListener";
inline constexpr const char RemoveListener[] = "Queue.RemoveListener";
} // namespace EventName
