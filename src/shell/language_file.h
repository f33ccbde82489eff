#pragma once
// The choice of the language file: the configured language's file in the language folder
// ("KT7lang"), with the brand edition's file from the brand folder when one exists; when
// the configured file is missing, the first language file of the folder that loads (in
// directory order) becomes the language and is saved in the settings. Without any, the
// built-in English texts stay.
//
// UI thread (it rewrites the text registry's sections).

// True when a language file was loaded. fallBack: try the folder's other files when the
// configured one is missing.
bool load_language_file(bool fallBack);
