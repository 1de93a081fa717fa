-- The same 5,000 sprites as Plumwick's Mover.lua, moved the same way, measured the same way.
local kSprites, kWarmUp, kMeasured = 5000, 30, 300
local cos, sin = math.cos, math.sin
local sprite, frame, times = nil, 0, {}
local xs, ys = {}, {}

function love.load()
  sprite = love.graphics.newImage("sprite.png")
end

function love.update()
  frame = frame + 1
  for i = 1, kSprites do
    local k = i - 1
    local angle = k * 0.37 + frame * 0.05
    xs[i] = 640 + (k % 100) * 12 - 600 + 40 * cos(angle)
    ys[i] = 360 - (math.floor(k / 100) * 13 - 330 + 40 * sin(angle))
  end
  if frame > kWarmUp then times[#times + 1] = love.timer.getTime() end
  if #times > kMeasured then
    local frames = {}
    for i = 2, #times do frames[#frames + 1] = times[i] - times[i - 1] end
    table.sort(frames)
    print(string.format("median frame %.6f", frames[math.floor(#frames / 2) + 1]))
    love.event.quit(0)
  end
end

function love.draw()
  local w, h = sprite:getWidth() / 2, sprite:getHeight() / 2
  for i = 1, kSprites do love.graphics.draw(sprite, xs[i] - w, ys[i] - h) end
end
