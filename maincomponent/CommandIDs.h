/*
 * Numbers the menu commands: a name without a value is one more than the name before it, so
 * savePhoto is 8193 and print is 8210.
 */
#pragma once

// The main component's menu commands.
namespace CommandIDs
{
    enum
    {
        savePreset = 8192, savePhoto, undo, redo, cut, copy, paste, pasteAndMatchStyle, deleteItem, selectAll,
        preferences = 8208, getPhoto, print,
        zoomIn = 12289, zoomOut, fitInWindow, actualSize, hidePanels,
        korvaneInfo = 16385, korvaneProducts, productTips = 16388, checkForUpdates, about = 16392,
        openProject = 20480, saveProject, newProject
    };
}
