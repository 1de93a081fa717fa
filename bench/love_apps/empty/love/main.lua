-- An empty app: its first frame, then the end.
require("one_frame")

function love.draw() print("the scene is up") end
