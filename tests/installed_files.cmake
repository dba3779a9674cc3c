# What an installation holds, relative to its prefix; APP_ID must be set.
set(installed_files
    bin/velmarin
    share/applications/${APP_ID}.desktop
    share/icons/hicolor/32x32/apps/${APP_ID}.png
    share/metainfo/${APP_ID}.metainfo.xml)
