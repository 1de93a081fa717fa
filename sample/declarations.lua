---@meta
-- What the sample's scripts are given beyond what the host exports, for a language server and for luacheck: the
-- injections that its scenes set, and what the main app's common modules add for the games.

---@type Injection The sound of a cut, in jelly.
sliceSound = nil

---@type Injection The sound of a pop.
popSound = nil

---@type Injection The sound of a splash, in jelly.
splashSound = nil

---@type Injection The cheer at the end of a picture.
cheerSound = nil

---@type Injection The sound of a brush stroke, in paint.
brushSound = nil

---@type Injection The soft brush's texture, in paint.
softBrush = nil

---@type Injection The solid brush's texture, in paint.
solidBrush = nil

---Leaves the game for the main app: loads its main scene and destroys the game's root object. The main app's
---GameCommonLuaScripts/GlobalCommonRequire defines it, in the game's own environment.
function Common.BackToMainApp() end

---Lays a game's screen out again, with `layOut`, after every change of the screen's size; run it as a routine of the
---game's behaviour. The main app's GameCommonLuaScripts/GlobalCommonRequire defines it.
---@param layOut fun()
function Common.FollowTheScreen(layOut) end
