-- Twenty pictures and a line of text, as Plumwick's scene of the same work shows them: the first frame, then the end.
require("one_frame")

local pictures = {}

function love.load()
  for i = 1, 20 do pictures[i] = love.graphics.newImage(string.format("picture%02d.png", i)) end
end

function love.draw()
  for i, picture in ipairs(pictures) do love.graphics.draw(picture, 20 + 2 * i, 10 + i) end
  love.graphics.print("Twenty pictures and a line of text", 20, 20)
  print("the scene is up")
end
