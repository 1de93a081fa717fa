-- Calls every exported member of one class with wrong arguments, on wrong selves and on destroyed objects. Every call
-- is protected: it may fail with an error, or succeed. What must fail, and does not, is listed in `faults`.
--
-- Sweep(class) takes what the test knows of the class (see lua_sweep_test.cpp) and gives the number of calls made.

local faults = {}

-- The member being called, for the faults.
local current = ""
Faults = faults

-- The classes whose instance methods and properties were called on a live object.
Live = {}

local function Fault(text)
  faults[#faults + 1] = text
end

local function Resolve(name)
  local found = _G[name]
  if found ~= nil then return found end
  found = _G
  for part in string.gmatch(name, "[^.]+") do
    if type(found) ~= "table" then return nil end
    found = found[part]
  end
  return found
end

-- What the standard library says when the code under it was handed what it should have refused itself.
local kLibraryFailures = {"_M_range_check", "basic_string", "stoi", "stol", "stod", "stof", "bad_alloc",
  "bad_optional_access", "bad_function_call", "bad_variant_access", "map::at", "filesystem error", "json.exception",
  "bad_weak_ptr", "bad_any_cast", "bad_cast", "vector::", "deque::", "length_error", "invalid_argument"}

function IsLibraryFailure(message)
  for _, failure in ipairs(kLibraryFailures) do
    if string.find(message, failure, 1, true) then return true end
  end
  return false
end

local function Try(f, ...)
  local results = table.pack(pcall(f, ...))
  if not results[1] and IsLibraryFailure(tostring(results[2])) then
    Fault(current .. " let a library failure through: " .. tostring(results[2]))
  end
  return table.unpack(results, 1, results.n)
end

-- A destroyed scene object and a destroyed component (its transform).
local function DeadObject()
  local object = SceneObject("sweep dead")
  local transform = object.transform
  object:DestroyNow()
  return object, transform
end

-- Beside the plain wrong values, a live object of no use to anybody.
local function Wrongs(dead, deadComponent)
  return table.pack(nil, 0, -1, 1.5, 2 ^ 53, -2 ^ 31, 0 / 0, 1 / 0, "", "x", "Assets/../../etc", {}, {1, 2, 3},
    {x = 1}, true, false, function() end, SceneObject("sweep bystander"), dead, deadComponent,
    coroutine.create(function() end))
end

local kConstructorArguments = {{}, {1}, {1, 1}, {1, 1, 1}, {1, 1, 1, 1}, {"sweep"}, {4, 4}}

-- What the class can give as a live self: a new instance, an added component or one that every object has, a record
-- that the test made (SweepRecord), or its Instance.
local function MakeSelf(class, description)
  if description.isSceneObject then return SceneObject("sweep self") end
  if description.isComponent then
    local host = SceneObject("sweep host")
    local ok, made = Try(function() return host:AddComponent(class) end)
    if ok and made ~= nil then return made end
    ok, made = Try(function() return host:GetComponent(class) end)
    if ok and made ~= nil then return made end
    return nil
  end
  if description.hasConstructor then
    for _, arguments in ipairs(kConstructorArguments) do
      local ok, made = Try(class, table.unpack(arguments))
      if ok and made ~= nil then return made end
    end
  end
  if SweepRecord ~= nil then return SweepRecord end
  if description.hasInstance then
    local ok, made = Try(function() return class.Instance end)
    if ok and made ~= nil then return made end
  end
  return nil
end

-- A transform goes only with its object.
local function Destroyed(self)
  if self == nil or type(self) ~= "userdata" then return nil end
  Try(function() self:DestroyNow() end)
  if self.isAlive then Try(function() self.sceneObject:DestroyNow() end) end
  if self.isAlive then return nil end
  return self
end

-- Looks into whatever a member gave: a list, a map, an event or an object.
local function Probe(value, wrongs)
  if type(value) ~= "userdata" then return 0 end
  local calls = 0
  for i = 1, wrongs.n do
    local w = wrongs[i]
    Try(function() return value[w] end)
    Try(function() value[w] = w end)
    calls = calls + 2
  end
  Try(function() return #value end)
  Try(function() for _ in pairs(value) do end end)
  Try(function() return tostring(value) end)
  for _, name in ipairs({"Add", "Remove", "Insert", "Clear", "Raise", "Invoke"}) do
    local ok, f = Try(function() return value[name] end)
    if ok and type(f) == "function" then
      Try(f, value)
      for i = 1, wrongs.n do
        Try(f, value, wrongs[i])
        Try(f, wrongs[i])
        calls = calls + 2
      end
    end
  end
  return calls + 3
end

-- Argument lists of each wrong value: none, one, as many as the longest overload takes, and two more.
local function Calls(f, prefix, parameters, wrongs)
  local calls = 0
  local counts = {0, 1, parameters, parameters + 2}
  for _, count in ipairs(counts) do
    for i = 1, wrongs.n do
      local arguments = {}
      for k = 1, count do arguments[k] = wrongs[i] end
      if prefix.n > 0 then
        Try(f, prefix[1], table.unpack(arguments, 1, count))
      else
        Try(f, table.unpack(arguments, 1, count))
      end
      calls = calls + 1
    end
  end
  -- One wrong value at each place in turn, among sound-looking numbers.
  for place = 1, parameters do
    for i = 1, wrongs.n do
      local arguments = {}
      for k = 1, parameters do arguments[k] = 1 end
      arguments[place] = wrongs[i]
      if prefix.n > 0 then
        Try(f, prefix[1], table.unpack(arguments, 1, parameters))
      else
        Try(f, table.unpack(arguments, 1, parameters))
      end
      calls = calls + 1
    end
  end
  return calls
end

local function MustFail(what, f, ...)
  local ok = Try(f, ...)
  if ok then Fault(what) end
end

-- A wrong argument is refused with an error that names the class and the member.
local function MustRefuse(fullName, f, ...)
  local ok, message = Try(f, ...)
  if ok then
    Fault(fullName .. " took a table for a number, a text or an object")
  elseif not string.find(tostring(message), fullName, 1, true) then
    Fault(fullName .. " refused a table without naming itself: " .. tostring(message))
  end
end

local kNotSelves = {n = 4, 0, "x", {}, true}


-- A base's members are called on the first live self of a class derived from it; its own sweep has none.
local covered = {}

local function IsDue(member, self)
  if not member.inherited then return true end
  if self == nil or covered[member.fullName] then return false end
  covered[member.fullName] = true
  return true
end

function Sweep(description)
  local class = Resolve(description.name)
  if class == nil then
    Fault(description.name .. " is not reachable from Lua")
    return 0
  end
  local dead, deadComponent = DeadObject()
  local wrongs = Wrongs(dead, deadComponent)
  local self = MakeSelf(class, description)
  local deadSelf = description.isEntity and Destroyed(MakeSelf(class, description)) or nil
  if self ~= nil then Live[#Live + 1] = description.name end
  local calls = 0
  local none = {n = 0}

  if description.hasConstructor then calls = calls + Calls(class, none, description.constructorParameters, wrongs) end

  for _, member in ipairs(description.members) do
    local name = description.name .. "." .. member.name
    current = name
    if not IsDue(member, self) then
      -- Called already.
    elseif member.form == "method" then
      local ok, f = Try(function() return class[member.name] end)
      if not ok or type(f) ~= "function" then
        Fault(name .. " is not a function in Lua")
      elseif member.isStatic then
        calls = calls + Calls(f, none, member.parameters, wrongs)
        if member.refusesTable then MustRefuse(member.fullName, f, {}) end
      else
        MustFail(name .. " with nothing as self", f)
        for i = 1, kNotSelves.n do MustFail(name .. " with a " .. type(kNotSelves[i]) .. " as self", f, kNotSelves[i]) end
        if deadSelf ~= nil then MustFail(name .. " on a destroyed object", f, deadSelf) end
        if not description.isSceneObject and description.isComponent then
          MustFail(name .. " on a destroyed scene object", f, dead)
        end
        calls = calls + kNotSelves.n + 3
        if self ~= nil then
          calls = calls + Calls(f, {n = 1, self}, member.parameters, wrongs)
          if member.refusesTable then MustRefuse(member.fullName, f, self, {}) end
        end
      end
    elseif member.form == "constant" then
      Try(function() return class[member.name] end)
      calls = calls + 1
    else
      local holder = member.isStatic and class or self
      if holder ~= nil then
        local ok, value = Try(function() return holder[member.name] end)
        if ok then calls = calls + Probe(value, wrongs) end
        for i = 1, wrongs.n do
          Try(function() holder[member.name] = wrongs[i] end)
        end
        calls = calls + wrongs.n + 1
      end
      if not member.isStatic and deadSelf ~= nil then
        MustFail(name .. " read on a destroyed object", function() return deadSelf[member.name] end)
        MustFail(name .. " set on a destroyed object", function() deadSelf[member.name] = 1 end)
        calls = calls + 2
      end
    end
  end
  if self ~= nil then Destroyed(self) end
  return calls
end
