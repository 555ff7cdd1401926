#pragma once
// The names under which services are registered in the environment, and the
// notification topics they pass each other. Plug-ins and the game use these
// instead of spelling the texts out.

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
} // namespace ServiceName

namespace NotifyTopic
{
// Sent by the builders of image, section and font assets to the "GUI"
// service, with the asset loader as data, once the fonts exist.
inline constexpr const char AssetsLoaded[] = "AssetLoader.AssetsLoaded";
} // namespace NotifyTopic
