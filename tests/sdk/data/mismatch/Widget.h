#pragma once
// A header whose comment no longer matches its declaration: the parameter
// was renamed, the comment was not.

/// Makes the widget wider.
/// \param height how many pixels more
void Widen(int width);
